// Adding files: the Add Files dialog's lists and buttons, the wildcard entries, the item list the
// zip run builds, and whole runs through the real dialogs, checked by the peer unzip.
#include "ArchiveBuilder.h"
#include "ModalDriver.h"
#include "RecordingReport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"

#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/PictureBox.h"
#include "shared/Settings.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/add/AddRequest.h"
#include "tarnwick/add/AddTexts.h"
#include "tarnwick/add/ShortenPath.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/add/ZipRun.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmRecurse.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <memory>

namespace {

// Copies the texts, so the result can still be compared after the dialog that owned the list has
// closed.
QStringList rowsOf(const QListWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    return rows;
}

// A double click as the item views see one: the press that makes the item current, then the
// double click on the same item.
void doubleClick(QListWidget *list, int row)
{
    // The clicks go to the viewport at the row's centre, so the list has to be shown and the row
    // must not be scrolled out of sight.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Selects by exact row text. A name that is not in the list is passed over without an error, so a
// test notices it only by the entry that is missing later.
void selectFiles(FileList *list, const QStringList &names)
{
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSelected(names.contains(list->item(row)->text()));
}

// Picks `names` in `folder` and presses "Add File(s)".
void addFiles(frmZip *form, const QString &folder, const QStringList &names)
{
    // Setting the path refills File1 at once, which the selection on the next line depends on;
    // selecting first would act on the rows of the previous folder.
    form->ui->Dir1->setPath(folder);
    selectFiles(form->ui->File1, names);
    form->ui->cmdAddAll->click();
}

// unzip -Z1 prints one entry name per line and nothing else. The names come back in archive order,
// so the comparisons in the tests check the order as well.
QStringList entryNames(const QString &archive)
{
    const auto listed = ArchiveBuilder::unzip({"-Z1", archive});
    return QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts);
}

// A missing or unreadable file gives empty bytes, the same as an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test calls init before and cleanup after every test function, and for a function with a data
// table around every row, so each case gets its own frame, folder and responder. The tests drive
// the real dialogs: a reply or a handler for the next modal window is queued first, then the call
// that blocks is made, and the results are checked once it returns.
class TestAddFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a table with its test by name, the test's name followed by `_data`; the two
    // must be renamed together.
    void itemListAndSelection_data();
    void itemListAndSelection();
    void shortenedNames_data();
    void shortenedNames();
    void questionReplies_data();
    void questionReplies();

    void listButtons();
    void wildcardEntries();
    void opensOnRememberedFolder();

    void noFilesSelected();
    void newArchiveThroughDialog();
    void newArchiveWhileWindowShowsOne();
    void newZipFileCommand();
    void newZipFileReplacesWhenComplete();
    void addToListedArchive();
    void addToEmptyWindowOpensNothing();
    void failedRunKeepsDialogAndList();
    void optionsReachControl();
    void asksAboutUnreadableFile_data();
    void asksAboutUnreadableFile();
    void requestWithoutDialog_data();
    void requestWithoutDialog();

private:
    QString writeFolder();

    // Held by pointer so that init can make new ones for every case and cleanup can choose the
    // order in which they go. The frame is a plain pointer that cleanup deletes.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
};

// State left by the previous case is cleared before the new frame is built. When init has
// finished, archiveWindows[1] is an empty archive window, and most tests start from it without
// creating one. Only the add commands are registered here; tests of New Zip File register theirs
// on top. A failed check in init makes Qt Test skip the test function.
void TestAddFiles::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->load();
    registerAddCommands();
}

void TestAddFiles::cleanup()
{
    // Handlers outlive a test unless they are removed. One test installs a handler that refers to
    // a local counter, which must not be called after that test has returned.
    setCommandHandler("mnuFileItem", 1, {});
    setCommandHandler("mnuFileItem", 2, {});
    // The frame goes first, while the responder and both folders still exist for anything its
    // destruction may call.
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

// Writes two files directly in the folder and one in "sub", and returns an empty string on
// failure. Several tests depend on the details: b.txt has 3000 bytes, which appears as the size in
// a list row, and c.txt must stay out of an archive made from the folder alone.
QString TestAddFiles::writeFolder()
{
    const QString folder = dir->filePath("src");
    if (!ArchiveBuilder::writeFiles(
            folder,
            {{"a.txt", "alpha\n"}, {"b.txt", QByteArray(3000, 'b')}, {"sub/c.txt", "gamma"}}))
        return {};
    return folder;
}

// Each row gives the entries, the item list they become, the number of words counted in it and the
// two selection properties. Entries are put in quotes and joined by a blank, except one that holds
// both a star and a question mark, which stays bare. Only a single word ending in "*.*" counts as
// the content of a folder.
void TestAddFiles::itemListAndSelection_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("selectFiles");
    QTest::addColumn<bool>("folderContent");

    QTest::newRow("folder") << QStringList{"/data/docs/*.*"} << "\"/data/docs/*.*\"" << 1 << false
                            << true;
    QTest::newRow("one file") << QStringList{"/data/a.txt"} << "\"/data/a.txt\"" << 1 << true
                              << false;
    // The blank inside the quotes counts as well, so this one folder makes two words and, unlike
    // the first row, is stored as selected files.
    QTest::newRow("folder with a blank")
        << QStringList{"/data/my docs/*.*"} << "\"/data/my docs/*.*\"" << 2 << true << false;
    QTest::newRow("two files") << QStringList{"/d/a.txt", "/d/b.txt"} << "\"/d/a.txt\" \"/d/b.txt\""
                               << 2 << true << false;
    QTest::newRow("star and question bare")
        << QStringList{"/d/a?c*.txt"} << "/d/a?c*.txt" << 1 << true << false;
    QTest::newRow("star only quoted")
        << QStringList{"/d/*.txt"} << "\"/d/*.txt\"" << 1 << true << false;
    QTest::newRow("folder after a file")
        << QStringList{"/d/a.txt", "/d/e/*.*"} << "\"/d/a.txt\" \"/d/e/*.*\"" << 2 << true << false;
}

void TestAddFiles::itemListAndSelection()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, list);
    QFETCH(int, words);
    QFETCH(bool, selectFiles);
    QFETCH(bool, folderContent);

    QCOMPARE(itemList(entries), list);
    // Counted from the expected list, not from the result above, so the two functions are checked
    // independently of each other.
    QCOMPARE(wordCount(list), words);
    ZipControl control;
    // Start from the opposite, so both properties must be stored.
    control.set(Zip::SelectFiles, !selectFiles);
    control.set(Zip::FolderContent, !folderContent);
    storeSelectionKind(control, entries, words);
    QCOMPARE(control.get(Zip::SelectFiles).toBool(), selectFiles);
    QCOMPARE(control.get(Zip::FolderContent).toBool(), folderContent);
}

// All rows use the limit of 37 characters. In the first, "/home/.../archives/backup.zip" has 29
// characters; keeping "/tarnwick" as well would make 38, one too many.
void TestAddFiles::shortenedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // The middle goes; the root with the first folder and whole names from the end stay.
    QTest::newRow("50 characters") << "/home/someone/project/tarnwick/archives/backup.zip"
                                   << "/home/.../archives/backup.zip";
    QTest::newRow("38 characters") << "/Program Files/Some Folder/archive.zip"
                                   << "/Program Files/.../archive.zip";
    QTest::newRow("37 characters whole") << "/srv/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                         << "/srv/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    // With the first folder kept, "/a-very-long-first-folder-name/.../archive.zip" would have 46
    // characters, so the folder is dropped and only the root stays.
    QTest::newRow("long first folder: the root alone")
        << "/a-very-long-first-folder-name/x/y/archive.zip"
        << "/.../x/y/archive.zip";
    // The result has 49 characters: the limit gives way to the file name, which is not cut.
    QTest::newRow("long file name is kept whole") << "/home/user/" + QString(40, 'n') + ".zip"
                                                  << "/.../" + QString(40, 'n') + ".zip";
    QTest::newRow("a name alone is not cut") << "/" + QString(45, 'x') << "/" + QString(45, 'x');
}

void TestAddFiles::shortenedNames()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // The same limit as for the archive name in the Add Files dialog, which
    // newArchiveThroughDialog compares with shortenPath(target, 37).
    QCOMPARE(shortenPath(path, 37), shown);
}

// A flag of -1 gets the reply 1 whatever the message says. With flag 0 the text decides: "has a
// preamble" in exactly this spelling gives 1, anything else -1.
void TestAddFiles::questionReplies_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("reply");
    QTest::newRow("notice") << -1 << "anything" << 1;
    QTest::newRow("program with preamble")
        << 0 << "The EXE file /x/setup.exe has a preamble of 100 bytes" << 1;
    QTest::newRow("archive with preamble")
        << 0 << "The file /x/a.zip has a preamble of 9 bytes" << 1;
    QTest::newRow("letter case counts") << 0 << "the file HAS A PREAMBLE" << -1;
    QTest::newRow("unreadable file") << 0 << "Cannot read /x/a. Leave it out and go on?" << -1;
}

void TestAddFiles::questionReplies()
{
    QFETCH(int, flag);
    QFETCH(QString, message);
    QFETCH(int, reply);
    Zip::Question question;
    question.flag = flag;
    question.message = message;
    // A value that no row expects, so a reply that was left untouched fails the comparison.
    question.reply = 7;
    answerZipQuestion(question);
    QCOMPARE(question.reply, reply);
    QCOMPARE(question.title, QStringLiteral("Tarnwick"));
}

// Takes the dialog's lists through their buttons and double clicks without starting a run. The
// form is shown without a modal loop, so the test can work on it step by step. It has to be
// exposed before the double clicks, which need rows with a place on the screen.
void TestAddFiles::listButtons()
{
    const QString folder = writeFolder();
    QVERIFY(!folder.isEmpty());
    frmZip &form = zipForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto &ui = *form.ui;
    ui.Dir1->setPath(folder);
    QCOMPARE(rowsOf(ui.File1), (QStringList{"a.txt", "b.txt"}));

    ui.cmdAddAll->click(); // nothing selected
    QCOMPARE(ui.List1->count(), 0);
    addFiles(&form, folder, {"a.txt", "b.txt"});
    ui.cmdAdd->click();
    // Both files are still selected from the call above. The first click of the pair leaves only
    // b.txt selected, so one row is added, not two.
    doubleClick(ui.File1, 1);
    // No duplicate check: b.txt goes in twice.
    QCOMPARE(rowsOf(ui.List1), (QStringList{folder + "/a.txt", folder + "/b.txt", folder + "/*.*",
                                            folder + "/b.txt"}));

    ui.Dir1->setPath("/");
    ui.cmdAdd->click();
    QCOMPARE(ui.List1->item(4)->text(), QStringLiteral("/*.*"));

    // Rows 0 and 2 go in one step. Taking out row 0 moves the later ones up, so a removal that
    // kept using the old numbers would take the wrong row.
    ui.List1->clearSelection();
    ui.List1->item(0)->setSelected(true);
    ui.List1->item(2)->setSelected(true);
    ui.cmdRemove->click();
    QCOMPARE(rowsOf(ui.List1), (QStringList{folder + "/b.txt", folder + "/b.txt", "/*.*"}));
    // In this list a double click removes the row, where in File1 it adds one.
    doubleClick(ui.List1, 2);
    QCOMPARE(rowsOf(ui.List1), (QStringList{folder + "/b.txt", folder + "/b.txt"}));
    ui.cmdRemoveAll->click();
    QCOMPARE(ui.List1->count(), 0);

    ui.cmdCancel->click();
    QVERIFY(!form.isVisible());
}

// The button opens a second dialog and returns only when that one has closed, so the handler that
// fills it in has to be queued before the click. Only three of the text boxes are filled, and the
// entries follow the order of the boxes.
void TestAddFiles::wildcardEntries()
{
    frmZip &form = zipForm();
    form.ui->List1->addItem("first");
    onNextModal([](QWidget *modal) {
        auto *wildcards = qobject_cast<frmRecurse *>(modal);
        QVERIFY(wildcards);
        wildcards->ui->Text1->setText("/x/*.txt");
        wildcards->ui->Text3->setText("   ");
        wildcards->ui->Text5->setText("/x/a?b*");
        wildcards->ui->Command1->click();
    });
    form.ui->Command2->click();
    // Empty boxes are skipped; blanks are an entry as typed.
    QCOMPARE(rowsOf(form.ui->List1), (QStringList{"first", "/x/*.txt", "   ", "/x/a?b*"}));

    onNextModal([](QWidget *modal) {
        auto *wildcards = qobject_cast<frmRecurse *>(modal);
        QVERIFY(wildcards);
        wildcards->ui->Text1->setText("ignored");
        // Both forms have a button called Command2: here it discards the input, on the Add Files
        // dialog it opens this window. The count of 4 below shows that "ignored" was not taken
        // over.
        wildcards->ui->Command2->click();
    });
    form.ui->Command2->click();
    QCOMPARE(form.ui->List1->count(), 4);
}

// Checks which folder the dialog starts in. The first form lives in a block of its own and is
// destroyed before the setting changes, so the second one has to read the setting again. A
// remembered folder that is gone leads to the current directory, without a message to the user.
void TestAddFiles::opensOnRememberedFolder()
{
    const QString folder = writeFolder();
    QVERIFY(writeSetting("Path", "Add", folder));
    {
        frmZip form;
        QCOMPARE(form.ui->Dir1->path(), folder);
        QCOMPARE(rowsOf(form.ui->File1), (QStringList{"a.txt", "b.txt"}));
    }
    QVERIFY(writeSetting("Path", "Add", folder + "/gone"));
    frmZip form;
    QCOMPARE(form.ui->Dir1->path(), QDir::currentPath());
    QVERIFY(responder->messages().isEmpty());
}

// OK with an empty list must tell the user and keep the dialog open. The visibility is recorded
// inside the handler, since showAddFiles returns only after the dialog has closed. No archive is
// created, and the folder is not remembered because no run succeeded.
void TestAddFiles::noFilesSelected()
{
    const QString target = dir->filePath("none.zip");
    // Queued ahead because the message box is asked for inside the click on OK.
    responder->queueMessageReply(MsgBox::Ok);
    bool stillOpen = false;
    onNextModal([&stillOpen](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        form->ui->cmdOK->click();
        stillOpen = form->isVisible();
        form->ui->cmdCancel->click();
    });
    showAddFiles(*archiveWindows[1], target);

    QVERIFY(stillOpen);
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, QStringLiteral("No files selected!"));
    QCOMPARE(responder->messages()[0].flags, 48);
    QVERIFY(!QFile::exists(target));
    QVERIFY(readSetting("Path", "Add").isEmpty());
}

// The plain case from start to end: two files picked, OK pressed, the archive checked by unzip and
// shown in the empty window. A successful run also unloads the dialog, hides the progress bar and
// remembers the source folder.
void TestAddFiles::newArchiveThroughDialog()
{
    const QString folder = writeFolder();
    const QString target = dir->filePath("new.zip");
    QString shownName;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        // Read while the dialog is open; after a successful run the form is unloaded.
        shownName = form->ui->Text1->text();
        addFiles(form, folder, {"a.txt", "b.txt"});
        form->ui->cmdOK->click();
    });
    showAddFiles(*archiveWindows[1], target);

    QCOMPARE(shownName, shortenPath(target, 37));
    QVERIFY(responder->messages().isEmpty());
    QVERIFY(!loadedZipForm());
    const auto tested = ArchiveBuilder::unzip({"-t", target});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    QCOMPARE(entryNames(target), (QStringList{"a.txt", "b.txt"}));
    // The empty window 1 receives the new archive.
    Form1 *window = archiveWindows[1];
    QCOMPARE(window->windowTitle(), target);
    QCOMPARE(window->List1->count(), 2);
    QCOMPARE(readSetting("Path", "Add"), folder);
    QVERIFY(!frame->pb->isVisible());
    QCOMPARE(ActiveZipOptions.zipAction, qint16(4));
}

// Decides which window receives a new archive. A window that already shows one keeps it and a new
// window is made; an empty last window is used instead of making another. The slot numbers show
// the difference: the second archive raises the upper slot to 2, while the third goes into the
// empty slot 3 and leaves the number at 3.
void TestAddFiles::newArchiveWhileWindowShowsOne()
{
    const QString folder = writeFolder();
    const QString shown = dir->filePath("shown.zip");
    QCOMPARE(ArchiveBuilder::zipFiles(folder, shown, {"a.txt", "b.txt"}).exitCode, 0);
    listCommandLineArchive(shown);
    const QString target = dir->filePath("second.zip");
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        form->ui->Dir1->setPath(folder);
        // Adds the folder as "*.*". The archive ends up with a.txt and b.txt only, so sub/c.txt is
        // not picked up without the option for subfolders.
        form->ui->cmdAdd->click();
        form->ui->cmdOK->click();
    });
    showAddFiles(*archiveWindows[1], target);

    // Window 1 keeps its archive; a fresh window shows the new one and is the active window.
    QCOMPARE(archiveWindows[1]->windowTitle(), shown);
    QCOMPARE(archiveWindows[1]->List1->count(), 2);
    QCOMPARE(upperSlot(), 2);
    Form1 *second = archiveWindows[2];
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), target);
    QCOMPARE(second->List1->count(), 2);
    QCOMPARE(activeArchiveWindow(), second);
    QCOMPARE(entryNames(target), (QStringList{"a.txt", "b.txt"}));

    // An empty last window receives the archive even while another window is the active one.
    Form1 *empty = newArchiveWindow();
    QCOMPARE(empty, archiveWindows[3].data());
    // Makes the active window and the last window two different ones; otherwise the test could not
    // tell which of them the choice depends on.
    archiveWindows[1]->bringToFront();
    QCOMPARE(activeArchiveWindow(), archiveWindows[1].data());
    const QString third = dir->filePath("third.zip");
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        addFiles(form, folder, {"a.txt"});
        form->ui->cmdOK->click();
    });
    showAddFiles(*archiveWindows[1], third);
    QCOMPARE(upperSlot(), 3);
    QCOMPARE(empty->windowTitle(), third);
    QCOMPARE(empty->List1->count(), 1);
    QCOMPARE(archiveWindows[1]->windowTitle(), shown);
    QCOMPARE(archiveWindows[1]->List1->count(), 2);
}

// Goes through the menu command: the queued file reply answers the question for the name, then the
// handler fills in the Add Files dialog. Three rounds follow each other in one test because each
// builds on the last: a new archive, a cancelled one, and one made from a window that is already
// in use.
void TestAddFiles::newZipFileCommand()
{
    registerOpenNewCommands();
    const QString folder = writeFolder();
    QVERIFY(!folder.isEmpty());
    Form1 *window = archiveWindows[1];
    const QString made = dir->filePath("made.zip");
    responder->queueFileReply(made);
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        addFiles(form, folder, {"b.txt"});
        form->ui->cmdOK->click();
    });
    // Returns only when the file question, the dialog and the run are all over, so the checks can
    // follow directly.
    window->menuItem("mnuFileItem", 1)->trigger();

    QCOMPARE(responder->fileRequests().size(), 1);
    QVERIFY(responder->messages().isEmpty());
    QVERIFY(!loadedZipForm());
    const auto tested = ArchiveBuilder::unzip({"-t", made});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    QVERIFY2(tested.output.contains("testing: b.txt"), tested.output.constData());
    QCOMPARE(entryNames(made), QStringList{"b.txt"});
    QCOMPARE(activeArchiveWindow(), window);
    QCOMPARE(window->windowTitle(), made);
    QCOMPARE(companions(window), QStringList{"b.txt"});
    QCOMPARE(window->List1->count(), 1);
    // The row is separated by tabs: the name is in column 0, the size in column 2. The 3000 comes
    // from the b.txt that writeFolder wrote.
    const QStringList row = window->List1->rowText(0).split('\t');
    QCOMPARE(row.value(0).trimmed(), QStringLiteral("b.txt"));
    QCOMPARE(row.value(2), QStringLiteral("3000"));
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), made);
    QCOMPARE(window->menuItem("mnuRecentFile", 1)->text(), "&1 " + made);

    // Cancelled: no archive, and the list does not gain the name.
    const QString dropped = dir->filePath("dropped.zip");
    responder->queueFileReply(dropped);
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        addFiles(form, folder, {"a.txt"});
        form->ui->cmdCancel->click();
    });
    window->menuItem("mnuFileItem", 1)->trigger();

    QCOMPARE(responder->fileRequests().size(), 2);
    QVERIFY(responder->messages().isEmpty());
    QVERIFY(!QFileInfo::exists(dropped));
    // The whole section is read, not just the first entry, so the cancelled name would be noticed
    // at any place in it.
    const auto recent = readSection("RecentFiles");
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent[0].second, made);
    QCOMPARE(window->windowTitle(), made);
    QCOMPARE(window->List1->count(), 1);

    // From a window that shows an archive: a fresh window receives the new one, and its
    // buttons (and the frame's Select All) follow what it shows, not the window New came from.
    const QString second = dir->filePath("second.zip");
    responder->queueFileReply(second);
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        addFiles(form, folder, {"a.txt"});
        form->ui->cmdOK->click();
    });
    window->menuItem("mnuFileItem", 1)->trigger();

    // The size is checked first because slot 2 does not exist unless a second window was made.
    Form1 *fresh = archiveWindows.size() > 2 ? archiveWindows[2].data() : nullptr;
    QVERIFY(fresh);
    QCOMPARE(activeArchiveWindow(), fresh);
    QCOMPARE(fresh->windowTitle(), second);
    QCOMPARE(companions(fresh), QStringList{"a.txt"});
    QVERIFY(fresh->toolButton(5)->isEnabled());
    QVERIFY(frame->Command1->isEnabled());
    // The newest archive takes the first place and the earlier one moves down to the second.
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), second);
    QCOMPARE(readSetting("RecentFiles", "RecentFile2"), made);
}

// Replacing an existing archive: the old file stays, untouched, through a failed run; the one
// that succeeds puts an archive of only the new entries in its place and leaves nothing else.
void TestAddFiles::newZipFileReplacesWhenComplete()
{
    registerOpenNewCommands();
    const QString folder = writeFolder();
    QVERIFY(!folder.isEmpty());
    // The archive gets a folder of its own, so that the listing at the end shows any file the run
    // left beside it.
    const QString target = dir->filePath("out/old.zip");
    QVERIFY(QDir().mkpath(dir->filePath("out")));
    QCOMPARE(ArchiveBuilder::zipFiles(folder, target, {"a.txt", "sub/c.txt"}).exitCode, 0);
    const QByteArray before = contents(target);
    // Shown in window 1 while it is replaced: that window shows the new archive afterwards.
    listCommandLineArchive(target);
    Form1 *window = archiveWindows[1];
    QCOMPARE(window->List1->count(), 2);
    responder->queueFileReply(target);
    // Replies are used in the order of the questions: Yes for the existing file, then OK for the
    // error of the first run.
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);
    QByteArray afterFailure;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        // This file does not exist, so the first run fails. The dialog stays open, and the handler
        // corrects the list and tries again with b.txt.
        form->ui->List1->addItem(folder + "/missing.txt");
        form->ui->cmdOK->click();
        // Read between the two runs, the one moment at which the effect of the failure on the old
        // file can be seen.
        afterFailure = contents(target);
        form->ui->List1->clear();
        addFiles(form, folder, {"b.txt"});
        form->ui->cmdOK->click();
    });
    window->menuItem("mnuFileItem", 1)->trigger();

    QCOMPARE(responder->messages().size(), 2);
    QCOMPARE(responder->messages()[1].text,
             "ZIP error: " + zipErrorLookup(18) + "\n" + folder +
                 "/missing.txt: " + QString::fromLocal8Bit(strerror(ENOENT)));
    QCOMPARE(afterFailure, before);
    QVERIFY(!loadedZipForm());
    const auto tested = ArchiveBuilder::unzip({"-t", target});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    // Neither a.txt nor sub/c.txt is left, which shows that the archive was replaced and not added
    // to.
    QCOMPARE(entryNames(target), QStringList{"b.txt"});
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the comparison.
    QCOMPARE(QDir(dir->filePath("out"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"old.zip"});
    QCOMPARE(window->windowTitle(), target);
    QCOMPARE(companions(window), QStringList{"b.txt"});
    QCOMPARE(openWindowCount(), 1);
    QVERIFY(!addReplacesTarget);
}

// Adds to the archive that a window shows. The old entry stays, the new one follows it, and the
// same window lists both afterwards. Here c.txt is picked in the folder "sub" itself and stored
// under its bare name.
void TestAddFiles::addToListedArchive()
{
    const QString folder = writeFolder();
    const QString archive = dir->filePath("old.zip");
    QCOMPARE(ArchiveBuilder::zipFiles(folder, archive, {"a.txt"}).exitCode, 0);
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    QCOMPARE(window->List1->count(), 1);

    qint16 fromWindow = 0;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        // Has to be read while the dialog is open, because the value is back to 0 when the command
        // returns.
        fromWindow = addFromArchiveWindow;
        addFiles(form, folder + "/sub", {"c.txt"});
        form->ui->cmdOK->click();
    });
    QVERIFY(runCommand(*window, "mnuActionItem", 0));

    QCOMPARE(fromWindow, qint16(1));
    QCOMPARE(addFromArchiveWindow, qint16(0));
    QCOMPARE(addTargetPath, archive);
    QCOMPARE(applicationPointer(), int(Pointer::Default));
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "c.txt"}));
    const auto tested = ArchiveBuilder::unzip({"-t", archive});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    QCOMPARE(window->List1->count(), 2);
    QCOMPARE(openWindowCount(), 1);
}

// With no archive in the window the add command turns to the open command instead. That command is
// replaced by a counter, so nothing is opened, and the command ends without an Add Files dialog.
void TestAddFiles::addToEmptyWindowOpensNothing()
{
    int opens = 0;
    setCommandHandler("mnuFileItem", 2, [&opens](Form1 &, int) { ++opens; });
    bool dialogShown = false;
    onNextModal(
        [&dialogShown](QWidget *modal) {
            dialogShown = true;
            modal->close();
        },
        30);
    addToZipFile(*archiveWindows[1]);
    // Lets the event loop run for a while, so a dialog that opened late would still be caught.
    QTest::qWait(400);
    QCOMPARE(opens, 1);
    QVERIFY(!dialogShown);
    QCOMPARE(applicationPointer(), int(Pointer::Default));
}

// Presses OK three times in one dialog. The first run finds nothing to do, the second fails on a
// missing file, and both leave the dialog open with its list as it was. The third succeeds and
// closes it. Since the action is changed between the presses, the test also shows that the options
// are read again for every run.
void TestAddFiles::failedRunKeepsDialogAndList()
{
    const QString folder = writeFolder();
    const QString archive = dir->filePath("kept.zip");
    QCOMPARE(ArchiveBuilder::zipFiles(folder, archive, {"a.txt"}).exitCode, 0);
    listCommandLineArchive(archive);
    const QByteArray before = contents(archive);
    Form1 *window = archiveWindows[1];

    // Freshen, as chosen in the options: b.txt is not in the archive, so there is nothing to do.
    ActiveZipOptions.zipAction = 1;
    // One reply for each of the two failures; the third run shows no message.
    responder->queueMessageReply(MsgBox::Ok);
    responder->queueMessageReply(MsgBox::Ok);
    QStringList listAfterFailure;
    QStringList listAfterMissing;
    bool openAfterFailure = false;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        addFiles(form, folder, {"b.txt"});
        form->ui->cmdOK->click();
        openAfterFailure = form->isVisible();
        listAfterFailure = rowsOf(form->ui->List1);

        form->ui->List1->addItem(folder + "/missing.txt");
        ActiveZipOptions.zipAction = 4;
        form->ui->cmdOK->click();
        listAfterMissing = rowsOf(form->ui->List1);

        // Update, as chosen in the options: now b.txt goes in and the dialog closes.
        delete form->ui->List1->takeItem(1);
        ActiveZipOptions.zipAction = 3;
        form->ui->cmdOK->click();
    });
    QVERIFY(runCommand(*window, "mnuActionItem", 0));

    QVERIFY(openAfterFailure);
    QCOMPARE(listAfterFailure, (QStringList{folder + "/b.txt"}));
    QCOMPARE(listAfterMissing, (QStringList{folder + "/b.txt", folder + "/missing.txt"}));
    QCOMPARE(responder->messages().size(), 2);
    QCOMPARE(responder->messages()[0].text, "ZIP error: " + zipErrorLookup(12));
    QCOMPARE(responder->messages()[0].flags, 64);
    QCOMPARE(responder->messages()[1].text,
             "ZIP error: " + zipErrorLookup(18) + "\n" + folder +
                 "/missing.txt: " + QString::fromLocal8Bit(strerror(ENOENT)));
    // If the lookup gave empty texts, the comparisons above would still hold, so the texts are
    // checked as well.
    QVERIFY(!zipErrorLookup(12).isEmpty() && !zipErrorLookup(18).isEmpty());
    QVERIFY(contents(archive) != before);
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(window->List1->count(), 2);
}

// Sets the options, lets a run fail and reads back what the control received. The only item does
// not exist, so no archive is written while the properties stay readable in the open dialog.
void TestAddFiles::optionsReachControl()
{
    ZipOptions &o = ActiveZipOptions;
    o.addComment = 1;
    o.commentText = "about";
    o.encrypt = 0;
    // Must not reach the control, because encryption is off; the check below expects an empty
    // password.
    o.password = "not sent";
    o.shortenNames = 1;
    o.multipleDisks = 1;
    o.useTempPath = 1;
    o.tempPath = dir->path();
    o.recurseFolders = 1;
    o.storeFolderNames = 0;
    o.compressionLevel = 2;
    o.encryptMethod = 1;
    o.volumeSize = 81920;
    responder->queueMessageReply(MsgBox::Ok);
    responder->queueMessageReply(MsgBox::Ok);
    QList<QVariant> seen;
    QVariant secondMulti;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        form->ui->List1->addItem(dir->filePath("absent.txt"));
        form->ui->cmdOK->click();
        const ZipControl &dz = *form->DZ;
        // The checks below refer to these properties by position, seen[0] to seen[13], so a new
        // one belongs at the end or the numbers have to be changed.
        for (Zip::Property p : {Zip::SetComment, Zip::CommentText, Zip::Encrypt, Zip::Password,
                                Zip::NameMode, Zip::MultiVolume, Zip::UseTempFolder,
                                Zip::TempFolder, Zip::Recurse, Zip::NoFolderNames, Zip::Level,
                                Zip::ArchivePath, Zip::EncryptMethod, Zip::VolumeSize})
            seen.append(dz.get(p));
        // The top bit is set already: adding again would overflow, so the value stays.
        form->ui->cmdOK->click();
        secondMulti = dz.get(Zip::MultiVolume);
        form->ui->cmdCancel->click();
    });
    showAddFiles(*archiveWindows[1], dir->filePath("opts.zip"));

    QCOMPARE(seen.size(), 14);
    QCOMPARE(seen[0].toBool(), true);
    QCOMPARE(seen[1].toString(), QStringLiteral("about"));
    QCOMPARE(seen[2].toBool(), false);
    QCOMPARE(seen[3].toString(), QString());
    QCOMPARE(seen[4].toInt(), 96);
    QCOMPARE(seen[5].toInt(), -32768);
    QCOMPARE(seen[6].toBool(), true);
    QCOMPARE(seen[7].toString(), dir->path());
    QCOMPARE(seen[8].toBool(), true);
    // The option and the property have opposite senses: storing folder names is 0, so "no folder
    // names" is true.
    QCOMPARE(seen[9].toBool(), true);
    QCOMPARE(seen[10].toInt(), 2);
    QCOMPARE(seen[11].toString(), dir->filePath("opts.zip"));
    // The method is passed on even though encryption is off, unlike the password.
    QCOMPARE(seen[12].toInt(), int(Zip::Aes256Encryption));
    QCOMPARE(seen[13].toLongLong(), qint64(81920));
    QCOMPARE(secondMulti.toInt(), -32768);
    QVERIFY(!QFile::exists(dir->filePath("opts.zip")));
}

void TestAddFiles::asksAboutUnreadableFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes leaves it out") << int(MsgBox::Yes);
    QTest::newRow("no stops the run") << int(MsgBox::No);
}

// Adds a folder that holds one file that cannot be read. On Yes the run goes on without it, and
// the dialog closes with an archive of the two others. On No the run stops, a second message tells
// the result, the dialog stays open and no archive is left.
void TestAddFiles::asksAboutUnreadableFile()
{
    QFETCH(int, answer);
    const QString folder = writeFolder();
    QVERIFY(!folder.isEmpty());
    const QString dangling = folder + "/dangling.txt";
    // A link to a file that does not exist cannot be opened whatever user runs the test, which
    // file permissions would not guarantee.
    QVERIFY(QFile::link(folder + "/gone.txt", dangling));
    const QString target = dir->filePath("links.zip");
    responder->queueMessageReply(answer);
    if (answer == MsgBox::No)
        responder->queueMessageReply(MsgBox::Ok); // the run's result
    bool stillOpen = false;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<frmZip *>(modal);
        QVERIFY(form);
        form->ui->Dir1->setPath(folder);
        form->ui->cmdAdd->click();
        form->ui->cmdOK->click();
        stillOpen = form->isVisible();
        // After Yes the dialog has already closed itself. After No it has to be closed here, or
        // showAddFiles would not return.
        if (stillOpen)
            form->ui->cmdCancel->click();
    });
    showAddFiles(*archiveWindows[1], target);

    // The user is asked, and told which file.
    QVERIFY(!responder->messages().isEmpty());
    const ScriptedResponder::Message asked = responder->messages()[0];
    QCOMPARE(asked.text, AddText::leaveOutQuestion(dangling));
    QVERIFY(asked.text.contains(dangling));
    QCOMPARE(asked.flags, MsgBox::YesNo | MsgBox::Question);
    if (answer == MsgBox::Yes) {
        QCOMPARE(responder->messages().size(), 1);
        QVERIFY(!stillOpen);
        QCOMPARE(entryNames(target), (QStringList{"a.txt", "b.txt"}));
    } else {
        QCOMPARE(responder->messages().size(), 2);
        QVERIFY(stillOpen);
        QVERIFY(!QFile::exists(target));
    }
}

// Each row describes one run: the archive before it, the items and the action, the answer to a
// question if one comes up, and the expected code and entries. A row with an answer also gets the
// unreadable link, and an empty list of entries means that no archive may exist afterwards.
void TestAddFiles::requestWithoutDialog_data()
{
    QTest::addColumn<QStringList>("existing"); // entries of the archive before the run
    QTest::addColumn<bool>("replacing");       // the target is a plain file that gives way
    QTest::addColumn<QStringList>("items");    // relative to the source folder
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("answer"); // to the unreadable-file question; 0: no such file
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("entries"); // afterwards; empty: no archive at all

    const QStringList none;
    const QStringList ab{"a.txt", "b.txt"};
    QTest::newRow("new archive") << none << false << ab << int(Zip::Add) << 0 << 0 << ab;
    QTest::newRow("add to existing")
        << QStringList{"a.txt"} << false << QStringList{"b.txt"} << int(Zip::Add) << 0 << 0 << ab;
    // a.txt is newer on disk and replaces its entry; b.txt is not in the archive and stays out.
    QTest::newRow("freshen") << QStringList{"a.txt"} << false << ab << int(Zip::Freshen) << 0 << 0
                             << QStringList{"a.txt"};
    QTest::newRow("replaces a plain file when complete")
        << none << true << QStringList{"b.txt"} << int(Zip::Add) << 0 << 0 << QStringList{"b.txt"};
    QTest::newRow("unreadable file left out")
        << none << false << QStringList{"*.*"} << int(Zip::Add) << int(MsgBox::Yes) << 0 << ab;
    // The run ends with the code for a missing file, and nothing remains at the target.
    QTest::newRow("unreadable file stops the run")
        << none << false << QStringList{"*.*"} << int(Zip::Add) << int(MsgBox::No)
        << int(ZipCode::FileNotFound) << none;
}

// A run by request alone: no dialog or message box shows and no window is listed; progress,
// the question and the failure go to the report, which answers the question.
void TestAddFiles::requestWithoutDialog()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, replacing);
    QFETCH(QStringList, items);
    QFETCH(int, action);
    QFETCH(int, answer);
    QFETCH(int, code);
    QFETCH(QStringList, entries);

    const QString folder = writeFolder();
    QVERIFY(!folder.isEmpty());
    const QString target = dir->filePath("by-request.zip");
    if (!existing.isEmpty())
        QCOMPARE(ArchiveBuilder::zipFiles(folder, target, existing).exitCode, 0);
    if (action == Zip::Freshen) {
        // Newer and different on disk, so the freshen must take it.
        QVERIFY(ArchiveBuilder::writeFile(folder, "a.txt", "fresh\n"));
        QFile a(folder + "/a.txt");
        QVERIFY(a.open(QIODevice::ReadWrite));
        // An hour ahead makes the file clearly newer than its entry, since ZIP times are kept only
        // in steps of two seconds.
        QVERIFY(a.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                              QFileDevice::FileModificationTime));
    }
    // Puts plain text at the target, so every entry found afterwards must come from this run.
    if (replacing)
        QVERIFY(ArchiveBuilder::writeFile(dir->path(), "by-request.zip", "not an archive"));
    const QString dangling = folder + "/dangling.txt";
    if (answer != 0)
        QVERIFY(QFile::link(folder + "/gone.txt", dangling));

    AddRequest request;
    request.archive = target;
    for (const QString &item : items)
        request.items.append(folder + "/" + item);
    request.options.zipAction = qint16(action);
    request.replacing = replacing;
    RecordingReport report;
    // A reply is supplied only in the rows that expect the question.
    if (answer != 0)
        report.replies.append(answer);
    QCOMPARE(runAdd(request, report), code);

    QVERIFY(responder->messages().isEmpty());
    // The form may be absent or loaded but hidden; both count as no dialog.
    QVERIFY(!loadedZipForm() || !loadedZipForm()->isVisible());
    QCOMPARE(archiveWindows[1]->List1->count(), 0);
    QCOMPARE(report.runsStarted, 1);
    // Exactly one end is reported, and its flag says whether the run succeeded.
    QCOMPARE(report.runsEnded, QList<bool>{code == 0});
    // The question names the file; a failure is told last, with the control's message.
    QCOMPARE(report.texts.size(), int(answer != 0) + int(code != 0));
    if (answer != 0)
        QCOMPARE(report.texts.first(), AddText::leaveOutQuestion(dangling));
    // Only the beginning is compared, because details such as the file may follow the message.
    if (code != 0)
        QVERIFY2(report.texts.last().startsWith(zipMessage(code)), qPrintable(report.texts.last()));
    // Without an archive there is nothing for unzip to test, so the row ends here.
    if (entries.isEmpty()) {
        QVERIFY(!QFile::exists(target));
        return;
    }
    QVERIFY(!report.shares.isEmpty());
    // Each file compressed in this run is named to the report while it is written.
    for (const QString &name : entries) {
        // Names that were in the archive before are left out, since such entries need not be
        // compressed again, and so are empty files.
        if (code == 0 && !existing.contains(name) && QFileInfo(folder + "/" + name).size() > 0)
            QVERIFY2(report.entries.contains(name), qPrintable(report.entries.join('|')));
    }
    const auto tested = ArchiveBuilder::unzip({"-t", target});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    QCOMPARE(entryNames(target), entries);
    // unzip -p writes the entry's bytes to its output. In the freshen row this shows that the
    // archive holds the new text of a.txt and not the old one.
    for (const QString &name : entries)
        QCOMPARE(ArchiveBuilder::unzip({"-p", target, name}).output, contents(folder + "/" + name));
}

// Supplies main with an application object, which the widgets need. The generated file is included
// below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestAddFiles)
#include "tst_addfiles.moc"
