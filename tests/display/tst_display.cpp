// What only a real X server with a window manager shows: dialogs placed by their outer size,
// title bar included, the pointer on the named button, and the frame's first start. The suite
// runs itself again under xvfb-run with openbox, at the normal and at twice the scale.
#include "../forms/FormFactory.h"
#include "ArchiveBuilder.h"
#include "RealDisplay.h"
#include "TempHome.h"

#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/Placement.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/StartUpFrame.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace {

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window manager has framed the window: its platform window knows the decoration (the
// widget's own copy of it may lag behind under load).
bool framed(const QWidget *w)
{
    return w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
}

// Within a pixel: at twice the scale the window manager's pixels are halves.
bool near(const QPoint &a, const QPoint &b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

QPoint pixelsOf(const QPointF &twips)
{
    return {Placement::roundHalfEven(twips.x() / 15), Placement::roundHalfEven(twips.y() / 15)};
}

QPoint keptOn(const QRect &area, const QRect &outer)
{
    return {std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())),
            std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()))};
}
} // namespace

/// Runs the checks below on a real display.
class TestDisplay : public QObject
{
    Q_OBJECT
private slots:
    void underAWindowManager_data();
    void underAWindowManager();
};

void TestDisplay::underAWindowManager_data()
{
    QTest::addColumn<QString>("scale");
    QTest::newRow("normal scale") << "1";
    QTest::newRow("twice the scale") << "2";
}

void TestDisplay::underAWindowManager()
{
    QFETCH(QString, scale);
    if (!ArchiveBuilder::toolAvailable("xvfb-run") || !ArchiveBuilder::toolAvailable("openbox"))
        QSKIP("needs xvfb-run and openbox (the set-up installs both)");
    QString report;
    const bool passed = RealDisplay::runChecks(120000, &report, scale);
    if (!passed)
        qWarning().noquote() << report;
    QVERIFY2(passed, "checks failed on the display; their report is above");
}

/// The checks themselves, run by the suite on the display it started.
class OnDisplay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogsPlaced_data();
    void dialogsPlaced();
    void frameAtFirstStart();
    void helpWindowOnScreen();

private:
    std::unique_ptr<TempHome> home;
};

void OnDisplay::initTestCase()
{
    // The window manager starts beside the suite: wait until it frames a window.
    QWidget probe;
    probe.resize(100, 100);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTRY_VERIFY_WITH_TIMEOUT(framed(&probe), 20000);
}

void OnDisplay::init()
{
    home = std::make_unique<TempHome>();
}

void OnDisplay::cleanup()
{
    closeHelp();
    delete mdiForm1();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    home.reset();
}

void OnDisplay::dialogsPlaced_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("button"); // empty: the pointer stays
    const struct
    {
        const char *form, *rule, *button;
    } rows[] = {{"Form2", "frame", "Command1"},
                {"Form3", "frame", "Command1"},
                {"frmUnzipOpt", "frame", "Command1"},
                {"Always", "frame", "Command1"},
                {"frmPref", "frame", "Command1"},
                {"frmZip", "centre", "Command1"},
                {"frmOptions", "centre", "cmdOK"},
                {"frmRecurse", "centre", ""},
                {"Comment", "upper", ""},
                {"Form6", "offset", "Command1"}};
    for (const auto &row : rows)
        QTest::newRow(row.form) << row.form << row.rule << row.button;
}

void OnDisplay::dialogsPlaced()
{
    QFETCH(QString, form);
    QFETCH(QString, rule);
    QFETCH(QString, button);

    QWidget frame;
    frame.setObjectName(QStringLiteral("MDIForm1"));
    frame.setGeometry(40, 40, 560, 380);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_VERIFY_WITH_TIMEOUT(framed(&frame), 10000);

    const QPoint away(2, 2);
    QCursor::setPos(away);
    auto w = makeForm(form);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY_WITH_TIMEOUT(framed(w.get()), 10000);

    // The rule's place for the outer size, title bar included.
    auto expectedPlace = [&] {
        const QRectF frameTwips = Placement::outerTwips(&frame);
        const QSizeF size = Placement::outerTwips(w.get()).size();
        const QSizeF screen = Placement::screenTwips(w.get());
        QPointF ruled;
        if (rule == QLatin1String("frame"))
            ruled = Placement::overFrame(frameTwips, size);
        else if (rule == QLatin1String("centre"))
            ruled = Placement::centred(screen, size);
        else if (rule == QLatin1String("upper"))
            ruled = Placement::upperScreen(screen, size);
        else
            ruled = Placement::offsetFromFrame(frameTwips);
        const QRect area = w->screen()->availableGeometry();
        return keptOn(area, QRect(pixelsOf(ruled), Placement::outerGeometry(w.get()).size()));
    };
    // The window manager answers a move in its own time.
    (void)QTest::qWaitFor(
        [&] { return near(Placement::outerGeometry(w.get()).topLeft(), expectedPlace()); }, 3000);
    const QRect outer = Placement::outerGeometry(w.get());
    const QPoint expected = expectedPlace();
    QVERIFY2(near(outer.topLeft(), expected), qPrintable(QStringLiteral("%1, expected at %2,%3")
                                                             .arg(describe(outer))
                                                             .arg(expected.x())
                                                             .arg(expected.y())));

    if (button.isEmpty()) {
        QCOMPARE(QCursor::pos(), away);
        return;
    }
    QWidget *target = w->findChild<QWidget *>(button);
    QVERIFY(target);
    const QRect onScreen(target->mapToGlobal(QPoint(0, 0)), target->size());
    QTRY_VERIFY2(onScreen.contains(QCursor::pos()),
                 qPrintable(QStringLiteral("pointer %1,%2, button %3")
                                .arg(QCursor::pos().x())
                                .arg(QCursor::pos().y())
                                .arg(describe(onScreen))));
}

void OnDisplay::frameAtFirstStart()
{
    writeSetting("Preferences", "Splash", "1");
    MDIForm1 *frame = startFrame(QString());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QTRY_VERIFY_WITH_TIMEOUT(framed(frame), 10000);
    const QRect area = frame->screen()->availableGeometry();
    (void)QTest::qWaitFor([&] { return area.contains(Placement::outerGeometry(frame)); }, 3000);
    QVERIFY2(area.contains(Placement::outerGeometry(frame)),
             qPrintable(describe(Placement::outerGeometry(frame)) + " on " + describe(area)));

    // The archive window at its design size (9015 x 5055 twips), whole inside the frame.
    Form1 *first = archiveWindows[1];
    QVERIFY(first);
    QVERIFY2(first->width() >= 601, qPrintable(QString::number(first->width())));
    QVERIFY2(first->height() >= 337, qPrintable(QString::number(first->height())));
    QMdiSubWindow *sub = first->subWindow();
    QVERIFY(frame->mdiArea->viewport()->rect().contains(sub->geometry()));
    QVERIFY(!frame->mdiArea->horizontalScrollBar()->isVisible());
    QVERIFY(!frame->mdiArea->verticalScrollBar()->isVisible());
}

void OnDisplay::helpWindowOnScreen()
{
    writeSetting("Preferences", "Splash", "1");
    MDIForm1 *frame = startFrame(QString());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    HelpWindow *help = showHelp(helpContentsUrl());
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QTRY_VERIFY_WITH_TIMEOUT(framed(help), 10000);
    const QRect area = help->screen()->availableGeometry();
    (void)QTest::qWaitFor([&] { return area.contains(Placement::outerGeometry(help)); }, 3000);
    QVERIFY2(area.contains(Placement::outerGeometry(help)),
             qPrintable(describe(Placement::outerGeometry(help)) + " on " + describe(area)));
}

int main(int argc, char **argv)
{
    if (RealDisplay::onDisplay()) {
        QApplication app(argc, argv);
        OnDisplay checks;
        return QTest::qExec(&checks, argc, argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestDisplay suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_display.moc"
