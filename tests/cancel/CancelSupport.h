#pragma once
// What the cancel suites share: a hook that acts once a run is under way, a report that keeps
// the share reached, and clicks as the window system delivers them.
#include "ArchiveBuilder.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "engine/ActionRunner.h"
#include "platform/Dialogs.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

// What each test starts from: program state reset, its own home and work folder, the scripted
// responder and the main frame shown and loaded.
struct FrameSession
{
    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;

    /// False when the frame was never shown.
    bool start(bool failOnUnexpected)
    {
        resetProgramState();
        home = std::make_unique<TempHome>();
        dir = std::make_unique<QTemporaryDir>();
        responder = std::make_unique<ScriptedResponder>();
        responder->failOnUnexpected = failOnUnexpected;
        frame = new MDIForm1;
        frame->resize(1000, 700);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame))
            return false;
        frame->load();
        return true;
    }

    void end()
    {
        delete frame;
        frame = nullptr;
        responder.reset();
        dir.reset();
        home.reset();
    }
};

// Calls `act` once, when a run is under way and its bar shows it has gone past its start, and
// starts `clock` then.
class MidRun : public QObject
{
public:
    MidRun(std::function<int()> share, std::function<void()> act, QElapsedTimer &clock)
        : share_(std::move(share)), act_(std::move(act)), clock_(clock)
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const int share = share_();
            if (fired_ || !ActionRunner::anyRunning() || share < 5 || share >= 100)
                return;
            fired_ = true;
            clock_.start();
            act_();
        });
        timer_.start();
    }
    bool fired() const { return fired_; }

private:
    std::function<int()> share_;
    std::function<void()> act_;
    QElapsedTimer &clock_;
    QTimer timer_;
    bool fired_ = false;
};

// Keeps the share a run has reached and its messages, answering OK.
struct ShareReport final : RunReport
{
    int share = 0;
    QStringList texts;
    void progress(qint32 percent) override { share = std::max(share, int(percent)); }
    void zipProgress(qint32 percent) override { share = percent; }
    int message(const QString &text, int) override
    {
        texts.append(text);
        return MsgBox::Ok;
    }
};

// A click the way the window system delivers it: to the top-level window, at the widget.
inline void click(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Writes `archive` of small.txt (`smallText`) and big.bin (`bigBytes` of zeros, deflated fast):
// small on disk, yet slow to read whole. `smallFirst` puts small.txt first in the archive.
// big.bin is removed from `source` again. False on failure.
inline bool makeZerosArchive(const QString &source, const QString &archive,
                             const QByteArray &smallText, qint64 bigBytes, bool smallFirst)
{
    if (!ArchiveBuilder::writeFile(source, "small.txt", smallText))
        return false;
    QFile big(source + "/big.bin");
    if (!big.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 20, '\0');
    for (qint64 done = 0; done < bigBytes; done += block.size()) {
        if (big.write(block) != block.size())
            return false;
    }
    big.close();
    const QStringList order =
        smallFirst ? QStringList{"small.txt", "big.bin"} : QStringList{"big.bin", "small.txt"};
    const auto made = ArchiveBuilder::zipFiles(source, archive, order, {"-1"});
    return made.exitCode == 0 && QFile::remove(source + "/big.bin");
}
