// The archive window's toolbar: faces, the pointer poll, presses and clicks.
#include "tarnwick/archive/Form1.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/archive/ToolbarTable.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {
constexpr int leftButton = 1;
constexpr int rightButton = 2;
constexpr int slowPoll = 100; // ms, while the pointer is away from the toolbar
constexpr int fastPoll = 5;

// The window under a screen point as the platform reports it: hidden and disabled windows are
// passed over, so the one underneath counts.
QWidget *windowAt(const QPoint &global)
{
    QWidget *w = QApplication::widgetAt(global);
    while (w && !w->isEnabled())
        w = w->parentWidget();
    return w;
}
} // namespace

QString Form1::restingFace(int i) const
{
    const ToolbarButton &spec = toolbarButton(i);
    return spec.holder ? holders_[i] : QString::fromLatin1(spec.normal);
}

void Form1::setFace(int i, const QString &name)
{
    toolButtons_[i]->setPicture(name, faces_.value(name));
}

void Form1::timerTick()
{
    QWidget *under = windowAt(QCursor::pos());
    if (under == lastHoverWindow.data())
        return;
    lastHoverWindow = under;
    Timer1->setInterval(fastPoll);
    MDIForm1 *frame = mdiForm1();
    for (int i = 1; i <= toolbarButtonCount; ++i) {
        if (under != toolButtons_[i])
            continue;
        setFace(i, QString::fromLatin1(toolbarButton(i).hover));
        if (frame) {
            frame->Label1->setText(toolbarButton(i).help());
            frame->Label1->setVisible(true);
        }
        for (int j = 1; j <= toolbarButtonCount; ++j) {
            if (j != i)
                setFace(j, restingFace(j));
        }
        return;
    }
    if (frame)
        frame->Label1->setVisible(false);
    for (int j = 1; j <= toolbarButtonCount; ++j)
        setFace(j, restingFace(j));
    Timer1->setInterval(slowPoll);
}

void Form1::toolMouseDown(int i, int button, int, int)
{
    if (button == rightButton) {
        pressCancelled = 2;
        return;
    }
    setFace(i, QString::fromLatin1(toolbarButton(i).pressed));
}

void Form1::toolMouseMove(int i, int button, int x, int y)
{
    if (button != leftButton)
        return;
    const QWidget *b = toolButtons_[i];
    const bool outside =
        x <= 0 || x > Twips::fromPixels(b->width()) || y < 0 || y > Twips::fromPixels(b->height());
    const ToolbarButton &spec = toolbarButton(i);
    setFace(i, QString::fromLatin1(outside ? spec.normal : spec.pressed));
}

void Form1::toolMouseUp(int i, int button)
{
    if (button == leftButton)
        setFace(i, QString::fromLatin1(toolbarButton(i).normal));
}

void Form1::toolClick(int i)
{
    if (pressCancelled == 2) {
        pressCancelled = 0;
        return;
    }
    if (i == 7 && List1->count() == 0) {
        msgBox(ArchiveText::noZipLoaded(), MsgBox::Information);
        return;
    }
    const ToolbarButton &spec = toolbarButton(i);
    // The routine of the matching menu entry; that entry's enabled state (set when its menu
    // opens) does not stand in the way of an enabled button.
    runCommand(*this, QString::fromLatin1(spec.command), spec.commandIndex);
}
