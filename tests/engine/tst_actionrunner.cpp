#include "engine/ActionRunner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <thread>

// Input has to come the way the window system delivers it (queued, then dispatched by the
// event loop), or the loop's input filter never sees it. Qt 6.4 exports this entry point but
// Debian ships its header only with the private development package.
class QWindowSystemInterface
{
public:
    struct AsynchronousDelivery
    {
    };
    template <typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                               const QString &text = QString(), bool autorep = false,
                               ushort count = 1);
};

namespace {

class KeyCounter : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// Waits for `flag` without a time limit the test depends on: a broken runner fails the check
// after the wait instead of hanging the test.
bool waitFor(const std::atomic<bool> &flag)
{
    for (int i = 0; i < 1000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

} // namespace

class TestActionRunner : public QObject
{
    Q_OBJECT

private slots:
    void timersRunButInputWaits();
    void postsArriveInOrderOnOwnerThread();
    void askBlocksUntilAnswered();
};

void TestActionRunner::timersRunButInputWaits()
{
    KeyCounter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.setFocus();
    QCoreApplication::processEvents();

    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));

    // Several ticks, so an input event let through would have been delivered by the last one.
    std::atomic<bool> timerFired{false};
    int ticks = 0, keysWhenTimerFired = -1;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (++ticks < 5)
            return;
        timer.stop();
        keysWhenTimerFired = window.keys;
        timerFired = true;
    });
    timer.start(1);

    ActionRunner runner;
    bool workSawTimer = false;
    runner.run([&] { workSawTimer = waitFor(timerFired); });

    QVERIFY(workSawTimer);
    QCOMPARE(keysWhenTimerFired, 0);
    QTRY_COMPARE(window.keys, 1);
}

void TestActionRunner::postsArriveInOrderOnOwnerThread()
{
    ActionRunner runner;
    QList<int> seen;
    int strays = 0;
    bool inside = true;
    runner.run([&] {
        for (int i = 0; i < 2000; ++i) {
            runner.post([&, i] {
                seen << i;
                strays += !inside || QThread::currentThread() != thread();
            });
        }
    });
    inside = false;
    QCOMPARE(seen.size(), 2000);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(strays, 0);
}

void TestActionRunner::askBlocksUntilAnswered()
{
    ActionRunner runner;
    QList<QString> order;
    int replySeenByWorker = 0;
    QThread *answeredOn = nullptr;
    runner.run([&] {
        runner.post([&] { order << QStringLiteral("posted first"); });
        int reply = 0;
        runner.ask([&] {
            order << QStringLiteral("asked");
            answeredOn = QThread::currentThread();
            reply = 1;
        });
        replySeenByWorker = reply;
    });
    QCOMPARE(replySeenByWorker, 1);
    QCOMPARE(answeredOn, thread());
    QCOMPARE(order, (QList<QString>{QStringLiteral("posted first"), QStringLiteral("asked")}));
}

QTEST_MAIN(TestActionRunner)
#include "tst_actionrunner.moc"
