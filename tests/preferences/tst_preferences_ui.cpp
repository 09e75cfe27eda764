// The Preferences dialog: what it loads from the settings, what OK and Cancel store, the
// conversion-program boxes, Browse, and the association it registers or removes.
#include "ArchiveBuilder.h"
#include "DesktopHome.h"
#include "ModalDriver.h"
#include "ScriptedResponder.h"

#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/extract/ViewerLaunch.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmPref.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/preferences/Association.h"
#include "tarnwick/preferences/PreferencesDialog.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Settings = QMap<QString, QString>;
// Lets a whole settings map travel as one column of a data table, so a row can state everything to
// store beforehand or to find stored afterwards.
Q_DECLARE_METATYPE(Settings)

namespace {
const QString prefs = QStringLiteral("Preferences");

// The tests take an empty string to mean that nothing was stored under the key, which is how they
// show that Cancel left no trace.
QString stored(const QString &key)
{
    return readSetting(prefs, key);
}

// A failing QVERIFY returns from this helper alone: the running test is marked as failed, but its
// caller goes on to its next line.
void store(const Settings &settings)
{
    for (auto it = settings.begin(); it != settings.end(); ++it)
        QVERIFY(writeSetting(prefs, it.key(), it.value()));
}

// The seven boxes, Check1 to Check7, as "1" and "0".
QString boxes(const frmPref &form)
{
    // Position counts from the left, so "0000100" is Check5 alone. Check2 goes with "Auto-UnZip",
    // Check3 with "Associate", Check4 with "Conversion", Check5 with the ZIP2EXE path and Check6
    // with "Splash".
    QString out;
    for (const QCheckBox *box : {form.ui->Check1, form.ui->Check2, form.ui->Check3, form.ui->Check4,
                                 form.ui->Check5, form.ui->Check6, form.ui->Check7})
        out += box->isChecked() ? '1' : '0';
    return out;
}
} // namespace

// Fixture for tests that work the dialog through its widgets and then look at the settings, the
// desktop's default application or the archive windows. File dialogs and message boxes are
// answered by the responder, so a test queues its replies before the click that needs them. QtTest
// runs init() and cleanup() around each data row, so rows do not build on one another.
class TestPreferencesUi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void load_data();
    void load();
    void okStores_data();
    void okStores();
    void association_data();
    void association();
    void conversionBox_data();
    void conversionBox();
    void zip2exeBox_data();
    void zip2exeBox();
    void browse();
    void menuCommand();

private:
    // An empty file (or a folder) `name` under a folder with blanks; its path.
    QString makeProgram(const QString &name, bool folder = false);

    std::unique_ptr<DesktopHome> desktop;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
};

void TestPreferencesUi::init()
{
    // Program state outlives a single test, so it is reset before a new frame is built on it.
    resetProgramState();
    desktop = std::make_unique<DesktopHome>();
    QVERIFY(desktop->isValid());
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    const QString bin = dir->filePath("bin");
    for (const QString name : {"tarnwick", "spillto", "spillhere"})
        QVERIFY(desktop->writeRecorder(bin, name));
    // Points the association at the three recorder files just written, in the same order as their
    // names above. The temporary folder differs from row to row, so the paths have to be set again
    // each time.
    associationPrograms() = {bin + "/tarnwick", bin + "/spillto", bin + "/spillhere"};
    responder = std::make_unique<ScriptedResponder>();
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // After this the tests rely on archiveWindows[1] being an open archive window.
    frame->load();
    // menuCommand() reaches the dialog through runCommand(), which needs the command registered.
    registerPreferencesCommands();
}

// Takes things down with the frame first, while the responder, the folder and the desktop it ran
// with still exist. The pointer is cleared so that a later init() that stops before making a frame
// leaves nothing stale to delete.
void TestPreferencesUi::cleanup()
{
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    desktop.reset();
}

QString TestPreferencesUi::makeProgram(const QString &name, bool folder)
{
    // The blank in the folder name makes the tests prove that a chosen path is stored whole,
    // neither cut at the blank nor quoted.
    const QString tools = dir->filePath("Dos Tools");
    const QString path = tools + "/" + name;
    // Either branch gives an empty string when the file or folder could not be made.
    if (folder)
        return QDir().mkpath(path) ? path : QString();
    return ArchiveBuilder::writeFile(tools, name, "MZ") ? path : QString();
}

void TestPreferencesUi::load_data()
{
    QTest::addColumn<Settings>("settings");
    // Text expected in the viewer box. With no viewer stored it is "xdg-open"; a stored one is
    // shown unchanged, arguments and blanks included.
    QTest::addColumn<QString>("viewer");
    // Expected result of boxes(). In the "numeric reading" row 1.4 and 0.6 both round to 1 and "
    // 1" is read past its blank, so those three boxes are on, while 2, -1 and "yes" are off:
    // "1000011". Check5 has no 0 or 1 of its own; it is on when a ZIP2EXE path is stored, under
    // either spelling of the key.
    QTest::addColumn<QString>("checked");
    QTest::newRow("nothing stored") << Settings{} << "xdg-open"
                                    << "0000000";
    QTest::newRow("all on") << Settings{{"Viewer", "/opt/My Viewer/show --raw"},
                                        {"Viewer Default", "1"},
                                        {"Full Screen", "1"},
                                        {"Auto-UnZip", "1"},
                                        {"Associate", "1"},
                                        {"Conversion", "1"},
                                        {"Zip2exe Path", "/dos/ZIP2EXE.EXE"},
                                        {"Splash", "1"}}
                            << "/opt/My Viewer/show --raw"
                            << "1111111";
    // Read as numbers: a stored 1 in any spelling is on, anything else off.
    QTest::newRow("numeric reading")
        << Settings{{"Full Screen", " 1"}, {"Auto-UnZip", "2"}, {"Associate", "-1"},
                    {"Conversion", "yes"}, {"Splash", "1.4"},   {"Viewer Default", "0.6"}}
        << "xdg-open"
        << "1000011";
    // Stored by the self-extractor's spelling.
    QTest::newRow("other spelling of the path")
        << Settings{{"Zip2Exe Path", "/d/ZIP2EXE.EXE"}} << "xdg-open"
        << "0000100";
}

// Loading asks for nothing, even with the program boxes on.
void TestPreferencesUi::load()
{
    QFETCH(Settings, settings);
    QFETCH(QString, viewer);
    QFETCH(QString, checked);
    // The settings must be in place first, because the dialog takes its values while it is being
    // made.
    store(settings);
    const auto form = makePreferencesDialog();
    QCOMPARE(form->windowTitle(), "Preferences");
    QCOMPARE(form->ui->Text1->text(), viewer);
    QCOMPARE(boxes(*form), checked);
    // No reply was queued: ticking Check4 or Check5 from the settings must not act like a user's
    // click, which would ask for a program file.
    QVERIFY(responder->fileRequests().isEmpty());
    QVERIFY(responder->messages().isEmpty());
}

void TestPreferencesUi::okStores_data()
{
    QTest::addColumn<QString>("viewer");  // typed; empty: left as loaded
    // Each digit is one click on the box of that number, so "1267" turns on four boxes. 4 and 5
    // are left out because clicking them asks for a file, and 3 because association() covers what
    // it registers.
    QTest::addColumn<QString>("clicked"); // boxes clicked, by number
    QTest::addColumn<Settings>("expected");
    // OK writes the viewer and the six on/off keys even when nothing was touched, so the defaults
    // become stored values. The ZIP2EXE path is not among them, since its box stores a path when
    // one is chosen.
    QTest::newRow("as loaded") << QString() << QString()
                               << Settings{{"Viewer", "xdg-open"}, {"Viewer Default", "0"},
                                           {"Full Screen", "0"},   {"Auto-UnZip", "0"},
                                           {"Associate", "0"},     {"Conversion", "0"},
                                           {"Splash", "0"}};
    QTest::newRow("turned on") << "/usr/bin/less -R"
                               << "1267"
                               << Settings{{"Viewer", "/usr/bin/less -R"},
                                           {"Viewer Default", "1"},
                                           {"Full Screen", "1"},
                                           {"Auto-UnZip", "1"},
                                           {"Associate", "0"},
                                           {"Conversion", "0"},
                                           {"Splash", "1"}};
}

// OK stores every choice as "0" or "1" and the viewer as typed; Cancel stores nothing; keys
// the dialog does not show keep their values.
void TestPreferencesUi::okStores()
{
    QFETCH(QString, viewer);
    QFETCH(QString, clicked);
    QFETCH(Settings, expected);
    // Settings that OK must leave alone. "Conversion Path" belongs to a box of this dialog, yet it
    // stays even though "Conversion" is stored as "0".
    const Settings others{{"Support Address", "https://support.example/"},
                          {"Always UnZip", "1"},
                          {"Conversion Path", "/dos/PKZIP.EXE"}};
    store(others);
    // Cancel has to come first: its pass expects empty values, which could not be told apart from
    // OK's once OK had stored them. It also leaves the boxes off for the second pass, so the same
    // clicks turn them on again.
    for (const bool ok : {false, true}) {
        const auto form = makePreferencesDialog();
        if (!viewer.isEmpty())
            form->ui->Text1->setText(viewer);
        // click() toggles the box as a user would, so the digits describe changes and not final
        // states.
        for (const QChar n : clicked)
            form->findChild<QCheckBox *>(QStringLiteral("Check") + n)->click();
        (ok ? form->ui->Command1 : form->ui->Command3)->click();
        QCOMPARE(form->result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // Key and value are joined, as in "Splash=1", so that a mismatch names the setting at
        // fault.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(it.key() + "=" + stored(it.key()), it.key() + "=" + (ok ? it.value() : ""));
    }
    for (auto it = others.begin(); it != others.end(); ++it)
        QCOMPARE(stored(it.key()), it.value());
    // What the viewer of an entry then starts.
    QCOMPARE(viewerCommand(stored("Viewer")).program,
             viewer.isEmpty() ? "xdg-open" : "/usr/bin/less");
    // No reply was queued, so neither pass may have put up a message.
    QVERIFY(responder->messages().isEmpty());
}

void TestPreferencesUi::association_data()
{
    QTest::addColumn<bool>("storedOn");  // registered before, with Auto-UnZip off
    QTest::addColumn<bool>("associate"); // the box when the dialog closes
    QTest::addColumn<bool>("autoUnzip");
    QTest::addColumn<bool>("ok");
    // Empty means that no default application is left. With the association on, the default is the
    // opening entry while Auto-UnZip is off and the unzipping entry while it is on.
    QTest::addColumn<QString>("expected"); // the default application afterwards
    const QString zipfile = Association::openEntry;
    const QString spillhere = Association::unzipEntry;
    QTest::newRow("turned on, Cancel") << false << true << false << false << QString();
    QTest::newRow("turned on, OK") << false << true << false << true << zipfile;
    QTest::newRow("turned on with Auto-UnZip") << false << true << true << true << spillhere;
    // Every OK while it is on registers again, with the current default verb.
    QTest::newRow("only Auto-UnZip changed") << true << true << true << true << spillhere;
    // Both boxes are on when the dialog closes, but Cancel keeps the earlier registration, so the
    // default stays the opening entry and does not follow Auto-UnZip.
    QTest::newRow("stored on, Cancel") << true << true << true << false << zipfile;
    QTest::newRow("turned off, OK") << true << false << false << true << QString();
    QTest::newRow("turned off, Cancel") << true << false << false << false << zipfile;
}

void TestPreferencesUi::association()
{
    QFETCH(bool, storedOn);
    QFETCH(bool, associate);
    QFETCH(bool, autoUnzip);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // Sets up an earlier registration. "Auto-UnZip" is not stored at this point, so the opening
    // entry must be the default, which the check confirms before the dialog is tried.
    if (storedOn) {
        store({{"Associate", "1"}});
        registerAssociation();
        QCOMPARE(desktop->xdgDefault(), Association::openEntry);
    }
    const auto form = makePreferencesDialog();
    // setChecked() gives the final state whatever was loaded, where click() would turn a box that
    // is already on off again.
    form->ui->Check3->setChecked(associate);
    form->ui->Check2->setChecked(autoUnzip);
    (ok ? form->ui->Command1 : form->ui->Command3)->click();

    QCOMPARE(desktop->xdgDefault(), expected);
    // The entries come and go together: with a default application every entry file must exist,
    // without one none may remain.
    const bool registered = !expected.isEmpty();
    for (const QString &entry : Association::entries)
        QCOMPARE(QFileInfo::exists(desktop->applications() + "/" + entry), registered);
    // OK stores the state of the box. Cancel leaves what was there, "1" after an earlier
    // registration and nothing otherwise, so "turned off, Cancel" still reads "1".
    QCOMPARE(stored("Associate"), ok ? QString(associate ? "1" : "0") : storedOn ? "1" : "");
}

void TestPreferencesUi::conversionBox_data()
{
    QTest::addColumn<QString>("name"); // the file chosen; empty: the dialog is cancelled
    QTest::addColumn<bool>("folder");  // a folder of that name instead of a file
    // True takes an existing file named exactly PKZIP.EXE: pkzip.exe fails on its case, and a
    // folder fails despite the right name.
    QTest::addColumn<bool>("accepted");
    QTest::newRow("PKZIP.EXE") << "PKZIP.EXE" << false << true;
    QTest::newRow("lower case on disk") << "pkzip.exe" << false << false;
    QTest::newRow("other program") << "PKUNZIP.EXE" << false << false;
    QTest::newRow("a folder of that name") << "PKZIP.EXE" << true << false;
    // Cancelling the file dialog is not an error, so this row expects the box off and no message.
    QTest::newRow("cancelled") << QString() << false << false;
}

// A valid PKZIP.EXE is stored at once and shows "&Convert" in every open archive window,
// whatever the dialog ends with; "Conversion" itself waits for OK.
void TestPreferencesUi::conversionBox()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, accepted);
    // A second window shows that the menu change reaches windows other than the first.
    Form1 *second = newArchiveWindow();
    QList<Form1 *> windows{archiveWindows[1], second};
    for (Form1 *w : windows)
        QVERIFY(!w->menuItem("mnuConvert")->isVisible());
    const QString path = name.isEmpty() ? QString() : makeProgram(name, folder);
    // nullopt answers the file dialog as cancelled; a path answers it as chosen.
    responder->queueFileReply(name.isEmpty() ? std::nullopt : std::optional<QString>(path));
    // The message box appears during the click below, so its answer has to be waiting by then.
    if (!name.isEmpty() && !accepted)
        responder->queueMessageReply(MsgBox::Ok);

    auto form = makePreferencesDialog();
    // The click returns after the file dialog and any message have been answered, so the results
    // can be checked straight away.
    form->ui->Check4->click();
    QCOMPARE(responder->fileRequests().size(), 1);
    const FileDialogRequest &request = responder->fileRequests()[0];
    QCOMPARE(request.title, "Tarnwick: PKZIP.EXE Path");
    QCOMPARE(request.filters, (QStringList{"Programs (*.exe)", "*.exe", "All Files (*.*)", "*.*"}));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.flags, 2052);
    // After a refused or cancelled choice the box goes back to off by itself.
    QCOMPARE(form->ui->Check4->isChecked(), accepted);
    QCOMPARE(responder->messages().size(), !name.isEmpty() && !accepted ? 1 : 0);
    if (!responder->messages().isEmpty()) {
        QCOMPARE(responder->messages()[0].text, "Invalid Path!");
        QCOMPARE(responder->messages()[0].flags, 48);
    }
    // Checked before any closing button is pressed: the path does not wait for OK.
    QCOMPARE(stored("Conversion Path"), accepted ? path : QString());
    // Cancel takes back neither the stored path nor the visible menu item.
    form->ui->Command3->click();
    for (Form1 *w : windows)
        QCOMPARE(w->menuItem("mnuConvert")->isVisible(), accepted);
    QCOMPARE(stored("Conversion"), QString());

    // The next showing starts from the store; clearing the box keeps the stored path.
    form = makePreferencesDialog();
    // The path is stored by now in the accepted row, yet the box is off because it follows
    // "Conversion", which Cancel left unstored.
    QVERIFY(!form->ui->Check4->isChecked());
    if (accepted) {
        // One reply is enough for the two clicks: turning the box on asks for the file again,
        // turning it off asks nothing.
        responder->queueFileReply(path);
        form->ui->Check4->click();
        form->ui->Check4->click();
        form->ui->Command1->click();
        QCOMPARE(stored("Conversion"), "0");
        QCOMPARE(stored("Conversion Path"), path);
    }
}

// The box and the stored path can end up differently. After a cancelled choice the box shows
// whether a path is stored; after an invalid one it is off, though the old path is kept.
void TestPreferencesUi::zip2exeBox_data()
{
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<QString>("name"); // chosen; empty: cancelled
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("checkedAfter");
    QTest::newRow("ZIP2EXE.EXE") << false << "ZIP2EXE.EXE" << true << true;
    QTest::newRow("cancelled, none stored") << false << QString() << false << false;
    QTest::newRow("cancelled, one stored") << true << QString() << false << true;
    QTest::newRow("lower case, one stored") << true << "zip2exe.exe" << false << false;
    QTest::newRow("replaced") << true << "ZIP2EXE.EXE" << true << true;
}

void TestPreferencesUi::zip2exeBox()
{
    QFETCH(bool, storedBefore);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(bool, checkedAfter);
    // Nothing creates this file. The box still loads as on, so it goes by the stored text and not
    // by what is on the disk.
    const QString old = "/old/place/ZIP2EXE.EXE";
    if (storedBefore)
        store({{"Zip2Exe Path", old}});
    const QString path = name.isEmpty() ? QString() : makeProgram(name);
    responder->queueFileReply(name.isEmpty() ? std::nullopt : std::optional<QString>(path));
    if (!name.isEmpty() && !accepted)
        responder->queueMessageReply(MsgBox::Ok);

    const auto form = makePreferencesDialog();
    QCOMPARE(form->ui->Check5->isChecked(), storedBefore);
    if (storedBefore)
        form->ui->Check5->click(); // clearing asks nothing and stores nothing
    // Stored under "Zip2Exe Path" and read here as "Zip2exe Path": the two spellings must lead to
    // the same value.
    QCOMPARE(stored("Zip2exe Path"), storedBefore ? old : QString());
    // The box is off at this point in every row, so this click turns it on and makes the single
    // file request.
    form->ui->Check5->click();
    QCOMPARE(responder->fileRequests().size(), 1);
    QCOMPARE(responder->fileRequests()[0].title, "Tarnwick: ZIP2EXE Path");
    QCOMPARE(responder->fileRequests()[0].flags, 2052);
    QCOMPARE(form->ui->Check5->isChecked(), checkedAfter);
    QCOMPARE(responder->messages().size(), !name.isEmpty() && !accepted ? 1 : 0);
    // A new valid path replaces the old one; otherwise the old one stays. For "lower case, one
    // stored" that is /old/place/ZIP2EXE.EXE.
    const QString expected = accepted ? path : storedBefore ? old : QString();
    // The self-extractor reads it under its own spelling.
    QCOMPARE(stored("Zip2Exe Path"), expected);
    // OK must not drop the path even where the box ended up off.
    form->ui->Command1->click();
    QCOMPARE(stored("Zip2exe Path"), expected);
}

void TestPreferencesUi::browse()
{
    // The file is never created: unlike the program boxes, Browse takes the chosen path without
    // checking its name or that it exists.
    const QString viewer = dir->filePath("My Tools/ShowIt"); // no .exe, mixed case
    // Replies are used in the order queued: the first click gets the path, the second a cancelled
    // dialog, which must leave the text alone.
    responder->queueFileReply(viewer);
    responder->queueFileReply(std::nullopt);
    const auto form = makePreferencesDialog();
    form->ui->Command2->click();
    QCOMPARE(responder->fileRequests()[0].title, "Tarnwick: Select Browser");
    QCOMPARE(form->ui->Text1->text(), viewer);
    form->ui->Command2->click();
    QCOMPARE(form->ui->Text1->text(), viewer);
    form->ui->Command1->click();
    QCOMPARE(stored("Viewer"), viewer);
    QVERIFY(responder->messages().isEmpty());
}

// "&Preferences" shows the dialog modally; it is gone once closed.
void TestPreferencesUi::menuCommand()
{
    store({{"Splash", "1"}});
    // Filled in while the dialog is open and checked after the command returns. Had the dialog
    // never appeared, shown would still be false.
    bool shown = false;
    bool splashBox = false;
    // Has to be set up before the command runs, because a modal dialog holds runCommand() until
    // something closes it.
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmPref *>(modal);
        if (!form) {
            // Closes an unexpected dialog so that the test ends with shown still false instead of
            // waiting for good.
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        shown = true;
        splashBox = form->ui->Check6->isChecked();
        form->ui->Check6->click();
        form->ui->Command1->click();
    });
    QVERIFY(runCommand(*archiveWindows[1], "mnuOptionsItem", 2));
    QVERIFY(shown);
    QVERIFY(splashBox);
    QCOMPARE(stored("Splash"), "0");
    // Polls while events are handled, since the closed dialog may be deleted only once control is
    // back in the event loop.
    QTRY_VERIFY(frame->findChildren<frmPref *>().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPreferencesUi)
#include "tst_preferences_ui.moc"
