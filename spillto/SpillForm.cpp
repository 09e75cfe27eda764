#include "spillto/SpillForm.h"

#include "engine/ActionRunner.h"
#include "engine/NameCodePage.h"
#include "engine/UnzipControl.h"
#include "platform/CancelInput.h"
#include "platform/Dialogs.h"
#include "platform/ProgramName.h"
#include "platform/Twips.h"
#include "shared/PictureBox.h"
#include "shared/ProgramIcon.h"
#include "shared/ProgressBar.h"
#include "shared/Settings.h"
#include "spillto/SpillRules.h"
#include "spillto/SpillTexts.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int clientHeight = 600;
constexpr int clientWidthTo = 4110;
constexpr int clientWidthHere = 4170;
constexpr int cancelRowHeight = 495;

// Shows the full bar a moment; the window keeps painting, user input waits.
void holdFullBar()
{
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

namespace spill {

Form1::Form1(SpillKind kind, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      kind_(kind)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(ProgramName));
    setWindowIcon(programIcon());
    const int width = kind == SpillKind::To ? clientWidthTo : clientWidthHere;
    restSize_ = Twips::sizeToPixels(width, clientHeight);
    setFixedSize(restSize_);
    move(Twips::pointToPixels(300, 810));

    pb_ = new PictureBox(this);
    pb_->setObjectName(QStringLiteral("pb"));
    pb_->setGeometry(Twips::rectToPixels(120, 120, 3855, 400));

    applyStoredWorkerCount();
    duz_ = new UnzipControl(this);
    duz_->setObjectName(QStringLiteral("DUZ"));
    connect(duz_, &UnzipControl::progress, this, &Form1::onProgress);
    connect(duz_, &UnzipControl::callback, this, &Form1::onCallback, Qt::DirectConnection);

    cancel_ = new QPushButton(SpillText::cancelButton(), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    const QSize button = Twips::sizeToPixels(1215, 375);
    cancel_->setGeometry(pb_->geometry().right() + 1 - button.width(),
                         Twips::toPixels(clientHeight), button.width(), button.height());
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [] { ActionRunner::cancelRunning(); });
    ActionRunner::setInputGate(
        this, [this](QObject *receiver, QEvent *event) { return duringRun(receiver, event); });
}

Form1::~Form1() = default;

CProgressBar &Form1::progressBar()
{
    if (!bar_)
        bar_ = std::make_unique<CProgressBar>();
    return *bar_;
}

// The row is added below the bar only while the extraction runs, so the window keeps its size
// otherwise.
void Form1::showCancel(bool shown)
{
    setFixedSize(shown ? restSize_ + QSize(0, Twips::toPixels(cancelRowHeight)) : restSize_);
    cancel_->setVisible(shown);
    if (shown)
        repaint();
}

HeldInput Form1::duringRun(QObject *receiver, QEvent *event)
{
    if (!cancel_->isVisible())
        return HeldInput::Hold;
    if (isCancelKey(event)) {
        ActionRunner::cancelRunning();
        return HeldInput::Drop;
    }
    if (receiver != windowHandle())
        return HeldInput::Hold;
    if (event->type() == QEvent::Close)
        return HeldInput::Pass;
    return isOnButton(event, this, cancel_) ? HeldInput::Pass : HeldInput::Hold;
}

// The close box stops a running extraction; the program ends once it has stopped.
void Form1::closeEvent(QCloseEvent *event)
{
    if (cancel_->isVisible()) {
        ActionRunner::cancelRunning();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Form1::onProgress(int, qint32 percent, int)
{
    progressBar().setValue(percent);
}

void Form1::onCallback(Unzip::Callback &event)
{
    // Without the question, spillhere overwrites what is already there and spillto leaves the
    // control's answer.
    if (event.code == Unzip::CallbackCode::Overwrite)
        event.reply = replace_.reply(event, kind_ == SpillKind::Here ? 1 : event.reply);
    else if (event.code == Unzip::CallbackCode::Password)
        password_.answer(event);
    else if (event.code == Unzip::CallbackCode::NoSpace)
        answerSpace(event);
    event.text = QString::fromLatin1(ProgramName);
}

// A No ends the run with nothing written; the question was the run's report.
void Form1::answerSpace(Unzip::Callback &event)
{
    space_.answer(event);
    if (event.reply != 1)
        problemShown_ = true;
}

void Form1::extractSelectedFiles()
{
    replace_.start(askBeforeReplacing());
    password_.start();
    space_.start();
    NameCodePage::set(storedNameCodePage());
    problemShown_ = false;
    duz_->set(Unzip::ArchivePath, archivePath);
    duz_->set(Unzip::Destination,
              kind_ == SpillKind::To ? targetFolder : archiveFolder(archivePath));
    duz_->set(Unzip::Action, Unzip::Count);
    if (!repairIfDamaged()) {
        progressBar().setValue(0);
        return;
    }
    if (kind_ == SpillKind::To)
        duz_->set(Unzip::EntrySpec, QStringLiteral("*.*"));
    showCancel(true);
    duz_->set(Unzip::Action, Unzip::Extract);
    showCancel(false);
    progressBar().setValue(100);
    const QString skipped = password_.skippedNotice();
    if (!skipped.isEmpty())
        msgBox(skipped, MsgBox::Information);
    holdFullBar();
}

} // namespace spill
