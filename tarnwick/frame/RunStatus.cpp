#include "tarnwick/frame/RunStatus.h"

#include "tarnwick/frame/FrameTexts.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

qint64 secondsLeft(quint64 done, quint64 total, qint64 elapsedMs)
{
    if (done == 0 || total == 0 || elapsedMs < 0)
        return -1;
    if (done >= total)
        return 0;
    const double rest = double(elapsedMs) * double(total - done) / double(done);
    return qint64(std::ceil(rest / 1000.0));
}

QString timeLeftText(qint64 seconds)
{
    if (seconds < 0)
        return {};
    if (seconds < 60)
        return FrameText::underAMinuteLeft();
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return FrameText::minutesLeft().arg(minutes);
    return FrameText::hoursLeft().arg(minutes / 60).arg(minutes % 60);
}

void RunStatus::entry(const QString &name)
{
    if (name.isEmpty()) {
        clear();
        return;
    }
    if (!clock_.isValid()) {
        clock_.start();
        percent_ = 0;
    }
    entry_ = name;
    show();
}

void RunStatus::progress(qint32 percent)
{
    if (!clock_.isValid())
        return;
    percent_ = std::clamp(percent, 0, 100);
    show();
}

void RunStatus::clear()
{
    clock_.invalidate();
    entry_.clear();
    percent_ = 0;
    if (label_) {
        label_->clear();
        label_->hide();
    }
}

QString RunStatus::text() const
{
    if (entry_.isEmpty())
        return {};
    const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : 0;
    if (elapsed < timeLeftAfterMs)
        return entry_;
    const QString left = timeLeftText(secondsLeft(quint64(percent_), 100, elapsed));
    return left.isEmpty() ? entry_ : FrameText::entryAndTimeLeft().arg(entry_, left);
}

// The line lies in the bottom panel right of the selection buttons, which a run leaves alone.
void RunStatus::show()
{
    MDIForm1 *frame = mdiForm1();
    if (!frame)
        return;
    if (!label_) {
        label_ = new QLabel(frame->Picture1);
        label_->setObjectName(QStringLiteral("runStatus"));
    }
    const int left = frame->Command2->geometry().right() + 12;
    const int right = frame->Image1->x() - 8;
    label_->setGeometry(left, frame->Command2->y(), std::max(0, right - left),
                        frame->Command2->height());
    const QString full = text();
    label_->setToolTip(full);
    label_->setText(
        label_->fontMetrics().elidedText(full, Qt::ElideMiddle, std::max(0, label_->width())));
    label_->show();
}

RunStatus &frameRunStatus()
{
    static RunStatus status;
    return status;
}
