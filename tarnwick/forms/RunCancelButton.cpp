#include "tarnwick/forms/RunCancelButton.h"

#include "platform/CancelInput.h"
#include "tarnwick/forms/FormTexts.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

RunCancelButton::RunCancelButton(QWidget &dialog, QPushButton &button)
    : QObject(&dialog), dialog_(dialog), button_(button)
{
    connect(&ActionRunner::monitor(), &RunMonitor::runStarted, this, &RunCancelButton::runStarted);
    connect(&ActionRunner::monitor(), &RunMonitor::runEnded, this, &RunCancelButton::runEnded);
    ActionRunner::setInputGate(
        this, [this](QObject *receiver, QEvent *event) { return duringRun(receiver, event); });
}

void RunCancelButton::runStarted()
{
    // Only the dialog the run was started from, while it is up; a run inside a run keeps the
    // first one's button.
    if (active_ || !dialog_.isVisible())
        return;
    active_ = true;
    restText_ = button_.text();
    restEnabled_ = button_.isEnabled();
    button_.setText(FormText::runCancelButton());
    button_.setEnabled(true);
    button_.repaint();
}

void RunCancelButton::runEnded()
{
    if (!active_ || ActionRunner::anyRunning())
        return;
    active_ = false;
    button_.setDown(false);
    button_.setText(restText_);
    button_.setEnabled(restEnabled_);
}

// The click is used up here: handed to the button it would close the dialog under the run.
HeldInput RunCancelButton::duringRun(QObject *receiver, QEvent *event)
{
    if (!active_ || receiver != dialog_.windowHandle() || !isOnButton(event, &dialog_, &button_))
        return HeldInput::Hold;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton) {
        if (event->type() == QEvent::MouseButtonPress) {
            button_.setDown(true);
            button_.repaint();
        } else if (event->type() == QEvent::MouseButtonRelease && button_.isDown()) {
            button_.setDown(false);
            button_.repaint();
            ActionRunner::cancelRunning();
        }
    }
    return HeldInput::Drop;
}
