// The Help menu and context help: every topic the forms and the toolbar use has its place in the
// help pages, What's This opens the clicked control's topic, the support address stays a web page.
#include "../forms/FormFactory.h"
#include "ModalDriver.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "platform/Pointer.h"
#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/forms/Form6.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/StartUpFrame.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWhatsThis>
#include <QtTest>

#include <memory>

namespace {
// toLocalFile() leaves out the fragment, so "window.html#t37" reads window.html. A page that
// cannot be opened gives an empty text, which hasPlace() takes as missing.
QString pageText(const QUrl &url)
{
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A URL without a fragment needs only a page with text. With one, the page must hold the anchor in
// full: the closing quote in the pattern keeps "t4" from matching name="t49".
bool hasPlace(const QUrl &url)
{
    const QString text = pageText(url);
    return !text.isEmpty() &&
           (!url.hasFragment() || text.contains(QStringLiteral("name=\"%1\"").arg(url.fragment())));
}

// A help page by its name (and place) in the built program's help pages.
QUrl builtPage(const QString &name)
{
    // The slash at the end matters: without it, resolving a page name would replace "help" instead
    // of going below it.
    const QString folder = qEnvironmentVariable("TARNWICK_BUILD_DIR") + "/tarnwick/help/";
    return name.isEmpty() ? QUrl() : QUrl::fromLocalFile(folder).resolved(QUrl(name));
}

// Gives an empty URL when no help window is visible, which equals builtPage("") and so lets a row
// expect that no page is shown.
QUrl shownPage()
{
    HelpWindow *help = helpWindow();
    return help && help->isVisible() ? help->browser->source() : QUrl();
}
} // namespace

// Takes the place of the desktop's URL handler and records the addresses. QDesktopServices calls
// its handler by method name, so open() has to be a slot that takes a QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// init() and cleanup() run around each data row, so a test starts with a new frame, an empty
// temporary home and no help window. The tests then trigger menu items, clicks or keys and compare
// the page in the help window with one in the build folder.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyTopicHasItsPlace();
    void linksLeadSomewhere();
    void whatsThisOpensTopic_data();
    void whatsThisOpensTopic();
    void f1OpensTopicOfFocus_data();
    void f1OpensTopicOfFocus();
    void helpMenu_data();
    void helpMenu();
    void aboutBox();
    void pagesFoundFromProgram_data();
    void pagesFoundFromProgram();
    void missingPagesSaySo();

private:
    Form1 *first() { return archiveWindows[1]; }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<ScriptedResponder> responder;
};

// The temporary home and the responder are in place before startFrame(), so whatever start-up
// reads or asks already meets them and not the user's own settings.
void TestHelp::init()
{
    resetProgramState();
    setHelpProgramFolder(qEnvironmentVariable("TARNWICK_BUILD_DIR") + "/tarnwick");
    home = std::make_unique<TempHome>();
    responder = std::make_unique<ScriptedResponder>();
    setProgramEnd([] {});
    registerStartUpCommands();
    startFrame(QString());
}

void TestHelp::cleanup()
{
    closeHelp();
    delete mdiForm1();
    // Objects handed to deleteLater() wait for an event loop. Sending these events here destroys
    // them while the responder and the temporary home still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramEnd(nullptr);
    setHelpProgramFolder(QString());
    responder.reset();
    home.reset();
}

void TestHelp::everyTopicHasItsPlace()
{
    int topics = 0;
    for (const QString &name : formNames()) {
        std::unique_ptr<QWidget> form = makeForm(name, mdiForm1());
        const QList<QWidget *> controls = form->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            // A widget without the property gives an invalid variant, which toInt() turns into 0,
            // so it is passed over here.
            const int topic = control->property("whatsThisTopic").toInt();
            if (topic <= 0)
                continue;
            ++topics;
            // The contents page does not count as a match, or a number that leads to no topic of
            // its own could pass.
            const QUrl url = helpTopicUrl(topic);
            QVERIFY2(url != helpContentsUrl() && hasPlace(url),
                     qPrintable(name + "." + control->objectName()));
            QCOMPARE(helpUrlFor(control), url);
        }
        // Controls without a number of their own get their dialog's page.
        QVERIFY2(hasPlace(helpUrlFor(form.get())), qPrintable(name));
    }
    // Guards the loop itself: if the property were renamed, no control would be checked and the
    // test would still pass.
    QVERIFY(topics > 40);

    // Buttons count from 1 and the list from 0, so button 3 expects entry 2, "t37". The empty last
    // entry means that button 8 leads to a page without a place.
    const QStringList toolbarTopics = {"t49", "t38", "t37", "t41", "t39", "t40", "t42", ""};
    for (int i = 1; i <= 8; ++i) {
        const QUrl url = helpUrlFor(first()->toolButton(i));
        QCOMPARE(url.fragment(), toolbarTopics[i - 1]);
        QVERIFY(hasPlace(url));
    }
    // The viewport, not the list, lies under the mouse, so the topic has to be found through its
    // parent.
    QCOMPARE(helpUrlFor(first()->List1->viewport()).fragment(), QStringLiteral("t54"));
}

void TestHelp::linksLeadSomewhere()
{
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    const QStringList pages = QDir(helpFolder()).entryList({"*.html"});
    // Two pages known by name, because with an empty folder the loop below would check nothing.
    QVERIFY(pages.contains("index.html") && pages.contains("usinghelp.html"));
    for (const QString &page : pages) {
        const QUrl base = builtPage(page);
        QVERIFY(pageText(base).contains("<title>"));
        auto it = link.globalMatch(pageText(base));
        while (it.hasNext()) {
            // Links are resolved against their own page, so "#t3" stays on it and
            // "window.html#t37" goes to its neighbour. The target must be a local file: a web
            // address has no local path and fails the check.
            const QUrl target = base.resolved(QUrl(it.next().captured(1)));
            QVERIFY2(hasPlace(target), qPrintable(page + " -> " + target.toString()));
        }
    }
}

void TestHelp::whatsThisOpensTopic_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("page");
    QTest::newRow("toolbar New") << ""
                                 << "ToolButton3"
                                 << "window.html#t37";
    QTest::newRow("archive list") << ""
                                  << "List1"
                                  << "window.html#t54";
    QTest::newRow("numbered control") << "frmOptions"
                                      << "Check3"
                                      << "zipoptions.html#t1";
    QTest::newRow("control without a number") << "frmOptions"
                                              << "cmdOK"
                                              << "zipoptions.html";
}

void TestHelp::whatsThisOpensTopic()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, page);
    // The form also has the frame as its parent. It is destroyed at the end of the test, before
    // cleanup() deletes the frame, and leaves its parent then, so it is not deleted twice.
    std::unique_ptr<QWidget> dialog;
    QWidget *target = nullptr;
    if (form.isEmpty()) {
        target = first()->findChild<QWidget *>(control);
        // Mouse clicks on a list arrive at its viewport, so the click has to be sent there.
        if (auto *list = qobject_cast<QListWidget *>(target))
            target = list->viewport();
    } else {
        dialog = makeForm(form, mdiForm1());
        dialog->show();
        target = dialog->findChild<QWidget *>(control);
    }
    QVERIFY(target);

    first()->menuItem("mnuHelpItem", 1)->trigger();
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(shownPage(), builtPage(page));
    // The click only asked for help: New Zip File did not run (no file dialog was asked for).
    QVERIFY(responder->fileRequests().isEmpty());
    // One click ends the mode; the next one must reach its control as usual.
    QVERIFY(!QWhatsThis::inWhatsThisMode());
}

void TestHelp::f1OpensTopicOfFocus_data()
{
    whatsThisOpensTopic_data();
}

void TestHelp::f1OpensTopicOfFocus()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, page);
    std::unique_ptr<QWidget> dialog;
    QWidget *window = mdiForm1();
    if (!form.isEmpty()) {
        dialog = makeForm(form, mdiForm1());
        dialog->show();
        window = dialog.get();
    }
    window->activateWindow();
    // Focus takes effect only in the active window. Without this wait focusWidget() could still be
    // null or belong to another window.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *target = window->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key_F1);
    QCOMPARE(shownPage(), builtPage(page));
    // Only help: New Zip File did not run (no file dialog was asked for).
    QVERIFY(responder->fileRequests().isEmpty());
}

void TestHelp::helpMenu_data()
{
    // Each row expects either a page in the help window or an address given to the desktop, and
    // leaves the other column empty.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("external");
    QTest::newRow("Help Topics") << 0 << ""
                                 << "index.html"
                                 << "";
    QTest::newRow("How to Use Help") << 2 << ""
                                     << "usinghelp.html"
                                     << "";
    QTest::newRow("support, none set") << 4 << ""
                                       << "index.html"
                                       << "";
    QTest::newRow("support, a web page") << 4 << "https://support.example.org/tarnwick"
                                         << ""
                                         << "https://support.example.org/tarnwick";
    QTest::newRow("support, a local program") << 4 << "file:///bin/sh"
                                              << "index.html"
                                              << "";
    QTest::newRow("support, a bare command") << 4 << "xterm -e sh"
                                             << "index.html"
                                             << "";
}

void TestHelp::helpMenu()
{
    QFETCH(int, index);
    QFETCH(QString, support);
    QFETCH(QString, shown);
    QFETCH(QString, external);
    writeSetting("Preferences", "Support Address", support);
    UrlCatcher catcher;
    // "file" is caught too, so a local program that was let through by mistake would be recorded,
    // not started.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");

    first()->menuItem("mnuHelpItem", index)->trigger();
    // Removed before the comparisons, because a failing QCOMPARE returns at once and the handlers
    // would then point to a catcher that no longer exists.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);

    QCOMPARE(shownPage(), builtPage(shown));
    QCOMPARE(catcher.opened, external.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(external)});
    QCOMPARE(windowPointer(first()), 0);
}

void TestHelp::aboutBox()
{
    QString caption;
    // Set up before the trigger, which does not return while the box is open. A modal of another
    // type is closed as well, so the test cannot hang, but the caption then stays empty and the
    // comparison fails.
    onNextModal([&caption](QWidget *modal) {
        if (auto *about = qobject_cast<Form6 *>(modal))
            caption = about->windowTitle();
        static_cast<QDialog *>(modal)->accept();
    });
    first()->menuItem("mnuHelpItem", 6)->trigger();
    QCOMPARE(caption, QStringLiteral("About Tarnwick"));
}

// Layouts of a program folder and help pages, made in a temporary folder: the installed prefix,
// the build folder, a source tree (never read), and pages without their contents page.
void TestHelp::pagesFoundFromProgram_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("found");
    QTest::newRow("installed") << QStringList{"share/doc/tarnwick/help/index.html"} << "bin"
                               << "share/doc/tarnwick/help";
    QTest::newRow("built") << QStringList{"tarnwick/help/index.html"} << "tarnwick"
                           << "tarnwick/help";
    QTest::newRow("installed before built")
        << QStringList{"share/doc/tarnwick/help/index.html", "bin/help/index.html"} << "bin"
        << "share/doc/tarnwick/help";
    QTest::newRow("only in the sources")
        << QStringList{"tarnwick/resources/help/index.html"} << "tarnwick"
        << "";
    // A folder counts only if it holds index.html: the installed place has just window.html, so
    // the search goes on to bin/help.
    QTest::newRow("no contents page")
        << QStringList{"share/doc/tarnwick/help/window.html", "bin/help/index.html"} << "bin"
        << "bin/help";
    QTest::newRow("nothing") << QStringList{} << "bin"
                             << "";
}

void TestHelp::pagesFoundFromProgram()
{
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, found);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(program));
    for (const QString &file : files) {
        QVERIFY(QDir(root.path()).mkpath(QFileInfo(file).path()));
        QFile page(root.filePath(file));
        QVERIFY(page.open(QIODevice::WriteOnly) && page.write("<title>t</title>") > 0);
    }
    QCOMPARE(helpFolderFor(root.filePath(program)), found.isEmpty() ? "" : root.filePath(found));

    setHelpProgramFolder(root.filePath(program));
    // When nothing is found the contents URL still names the installed place: for the program
    // folder root/bin that is root/share/doc/tarnwick/help/index.html.
    QCOMPARE(helpContentsUrl().toLocalFile(),
             root.filePath((found.isEmpty() ? "share/doc/tarnwick/help" : found) + "/index.html"));
}

void TestHelp::missingPagesSaySo()
{
    QTemporaryDir root;
    QVERIFY(root.isValid() && QDir(root.path()).mkpath("bin"));
    setHelpProgramFolder(root.filePath("bin"));
    // Any topic would do, since no page exists. The window must open all the same and name both
    // places that were searched.
    HelpWindow *help = showHelp(helpTopicUrl(37));
    QVERIFY(help->isVisible());
    QCOMPARE(help->browser->toPlainText(),
             "The help pages cannot be found. Tarnwick looks for them in " +
                 root.filePath("share/doc/tarnwick/help") + " and in " + root.filePath("bin/help") +
                 ".");
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
