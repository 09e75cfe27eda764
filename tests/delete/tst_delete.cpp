// Deleting entries and archive files through the archive window: the Delete command, the
// confirmation in Form2, the whole archive when every row is selected, and Delete Zip File
// moving the archive to the trash. Archives are made by zip; what is left is read by zipinfo.
#include "ArchiveBuilder.h"
#include "ModalDriver.h"
#include "RecordingReport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "engine/ResultCodes.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ListingModel.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/forms/Form2.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/DeleteCommands.h"
#include "tarnwick/maintenance/DeleteRun.h"
#include "tarnwick/maintenance/DeleteTexts.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <memory>

namespace {
using Files = QList<QPair<QString, QByteArray>>;

// The middle name has a folder and mixed case on purpose: Form2 shows it as docs/two.txt, while
// the archive and the rows keep Docs/Two.TXT. In a case-sensitive sort it comes first, ahead of
// one.txt and three.txt, which is the order the expected lists use after entriesOf.
const Files threeFiles{{"one.txt", "first"}, {"Docs/Two.TXT", "second"}, {"three.txt", "third"}};

// What Form2 showed before it was answered.
struct Confirmation
{
    // Stays false until a handler has met a real Form2, so a test can tell "never asked" from
    // "asked with an empty list".
    bool shown = false;
    QString title;
    QString question;
    QStringList names;
};
} // namespace

// Qt Test calls init before and cleanup after every test function and again for every data row, so
// no row sees the windows, files or queued replies of the one before. A test follows one pattern:
// make an archive, list it, select rows, queue the answers, run the command, then compare the
// dialogs, the file on disk and the rows.
class TestDelete : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void deleteOneOfThree();
    void deleteRowsAfterSorting_data();
    void deleteRowsAfterSorting();
    void cancelKeepsEverything();
    void deleteKeyInList_data();
    void deleteKeyInList();
    void wholeArchive_data();
    void wholeArchive();
    void wholeArchiveCannotGo();
    void countFailure();
    void deleteFailureIsReported();
    void namesTakenLiterally_data();
    void namesTakenLiterally();
    void deletesOneOfTwins_data();
    void deletesOneOfTwins();
    void windowKeepsItsOwnArchive();
    void archiveWithPreamble_data();
    void archiveWithPreamble();
    void deleteZipFile_data();
    void deleteZipFile();
    void trashRefusesTheFile();
    void requestWithoutDialog_data();
    void requestWithoutDialog();

private:
    // Returns the path of the new archive, or an empty string when the files could not be written
    // or zip failed; the tests check for that before going on.
    QString makeArchive(const Files &files, const QString &name = QStringLiteral("archive.zip"));
    // Lists the archive in the window of slot 1 and returns that window.
    Form1 *listed(const QString &archive);
    // Selects the rows whose entries are `names` and puts the focus on the row of `focus`.
    void select(Form1 *window, const QStringList &names, const QString &focus);
    // Answers the next Form2 with OK (or Cancel), recording what it showed.
    void answerConfirmation(bool ok);
    // Runs `act` on the next modal dialog; a dialog nobody expects is closed and fails the test.
    void onModal(std::function<void(QDialog *)> act);
    QStringList companions(const Form1 *window) const;
    // Puts a file where the trash keeps its files, so nothing can be moved there, and makes a
    // fresh folder current: Qt then falls back to it, and the file must not stay there. Returns
    // that folder (empty on failure); the caller restores the current folder.
    QString breakTrash();

    // The work folder `dir` lies inside this home, so `home` has to be made first and removed
    // last.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    // A plain owning pointer: init creates the frame and cleanup deletes it.
    MDIForm1 *frame = nullptr;
    // Filled by the handler while Form2 is open, because the form's widgets cannot be relied on
    // once the command has returned. init clears it, so names never pile up from one row to the
    // next.
    Confirmation confirmation;
    // Every modal window of a test: answered by onModal, else rejected as unexpected.
    std::unique_ptr<ModalWatch> modals;
};

// The entries of `archive` as zipinfo reads them, sorted; empty when it cannot be read.
static QStringList entriesOf(const QString &archive)
{
    // With -1 zipinfo prints bare names, one to a line, so the output can be split at line ends.
    // Two entries of one name give two lines and both are kept, which deletesOneOfTwins counts on.
    // The sort makes the result independent of the order in the archive, so expected lists must be
    // written sorted, capitals first.
    const auto listed = ArchiveBuilder::run(QStringLiteral("zipinfo"), {"-1", archive});
    if (listed.exitCode != 0)
        return {};
    QStringList names = QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// unzip -t reads every entry and checks its CRC. Mere warnings also give a nonzero exit code, so
// true means that unzip had nothing at all to remark on.
static bool archiveTests(const QString &archive)
{
    return ArchiveBuilder::unzip({"-tqq", archive}).exitCode == 0;
}

void TestDelete::init()
{
    // Windows, flags such as deleteConfirmed and other program state are globals that outlive a
    // test, so they are reset before the new frame is built.
    resetProgramState();
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder with its
    // contents when it is destroyed.
    dir = std::make_unique<QTemporaryDir>(home->root() + QStringLiteral("/work-XXXXXX"));
    QVERIFY(dir->isValid());
    responder = std::make_unique<ScriptedResponder>();
    confirmation = {};
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->load();
    registerDeleteCommands();
    // From here on a modal window that no onModal handler is waiting for is rejected and
    // remembered. Without this an unforeseen dialog would block the test for ever, since nobody is
    // there to close it.
    modals = std::make_unique<ModalWatch>();
    modals->rejectUnexpected();
}

void TestDelete::cleanup()
{
    // Everything to be judged is copied out first, because the objects holding it are destroyed
    // below. waiting() is true when a handler was set up by onModal but no dialog came to use it.
    const bool modalLeft = modals && modals->waiting();
    const QStringList unexpectedModals = modals ? modals->unexpected() : QStringList();
    modals.reset();
    const QStringList unexpected = responder->unexpected();
    const int pending = responder->pendingReplies();
    // The pointer is read before it is set back, so a command that left it changed is still caught
    // by the last comparison, yet the next test starts with the default one.
    const int pointer = applicationPointer();
    setApplicationPointer(Pointer::Default);
    // The frame goes while the responder and the folders still exist, so nothing its windows do on
    // closing finds them gone.
    delete frame;
    frame = nullptr;
    responder.reset();
    // Before the home, as this folder lies inside it.
    dir.reset();
    home.reset();
    // Checked once everything is gone, so a failure here leaves nothing for the next test.
    QCOMPARE(unexpectedModals, QStringList());
    // A failing check returns from cleanup at once and skips the ones after it, so only the first
    // problem found is reported.
    QVERIFY2(!modalLeft, "an expected dialog never showed");
    QCOMPARE(unexpected, QStringList());
    // A reply left over means that a message or file dialog the test counted on was never asked
    // for.
    QCOMPARE(pending, 0);
    QCOMPARE(pointer, int(Pointer::Default));
}

QString TestDelete::makeArchive(const Files &files, const QString &name)
{
    // The source folder carries the archive's name, so two archives in one test, such as first.zip
    // and second.zip, do not share source files.
    const QString source = dir->filePath(QStringLiteral("source-") + name);
    const QString archive = dir->filePath(name);
    QStringList names;
    // zip gets the names in this order, which becomes the archive order and so the row order
    // before any sort: row 0 is one.txt, row 1 Docs/Two.TXT and row 2 three.txt for `threeFiles`.
    for (const auto &f : files)
        names.append(f.first);
    if (!ArchiveBuilder::writeFiles(source, files))
        return {};
    // -nw: names with wildcards are files of those names, not patterns.
    const auto made = ArchiveBuilder::zipFiles(source, archive, names, {"-nw"});
    return made.exitCode == 0 ? archive : QString();
}

Form1 *TestDelete::listed(const QString &archive)
{
    // Takes the way of an archive named on the command line, which puts it in the window of slot
    // 1. A second archive in the same test has to come in another way, as windowKeepsItsOwnArchive
    // does with openArchive.
    listCommandLineArchive(archive);
    return archiveWindows[1];
}

// Selection and focus are set apart from each other, since the Delete command looks at both. A
// name with no row is passed over silently, and an empty `focus` leaves the current row as it was.
// Rows are matched by name, so two entries of one name would both be selected; deletesOneOfTwins
// therefore picks its row by number.
void TestDelete::select(Form1 *window, const QStringList &names, const QString &focus)
{
    ListingView *rows = window->List1;
    rows->clearSelection();
    for (int i = 0; i < window->List1->count(); ++i) {
        const QString name = window->List1->companion(i);
        // NoUpdate moves the focus alone. A plain setCurrentRow also selects the row, which would
        // make the case "focused row not selected" impossible to set up.
        if (name == focus)
            rows->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        if (names.contains(name))
            rows->setRowSelected(i, true);
    }
}

// The entry names in the order the rows show them, not sorted; a test that compares them with
// entriesOf after a sort has to sort them itself.
QStringList TestDelete::companions(const Form1 *window) const
{
    QStringList names;
    for (int i = 0; i < window->List1->count(); ++i)
        names.append(window->List1->companion(i));
    return names;
}

QString TestDelete::breakTrash()
{
    // A plain file named Trash now stands where the folder was, so neither the folder nor anything
    // below it can be created. If the removal fails the file is not written, and the caller gets
    // an empty string.
    if (!QDir(home->trashDir()).removeRecursively() ||
        !ArchiveBuilder::writeFile(home->dataDir(), "Trash", "not a folder"))
        return {};
    // The folder starts out empty, which lets the caller prove afterwards that nothing was dropped
    // into it. The current folder belongs to the whole process, so callers note the old one before
    // they call this.
    const QString elsewhere = dir->filePath("current");
    if (!QDir().mkpath(elsewhere) || !QDir::setCurrent(elsewhere))
        return {};
    return elsewhere;
}

void TestDelete::onModal(std::function<void(QDialog *)> act)
{
    // The handler is only stored here and runs later, when the next modal window shows. `act` is
    // moved into the lambda because this function has long returned by then. A modal window that
    // is no QDialog is rejected and `act` never runs.
    modals->onNext([this, act = std::move(act)](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            act(dialog);
        else
            modals->reject(modal);
    });
}

// Has to be called before the command: the command does not return until its modal form is closed,
// so an answer set up afterwards would come too late.
void TestDelete::answerConfirmation(bool ok)
{
    onModal([this, ok](QDialog *modal) {
        // Any other dialog is rejected and `confirmation` stays untouched, so a test expecting the
        // Form2 question fails on its own checks instead of hanging.
        auto *form = qobject_cast<Form2 *>(modal);
        if (!form) {
            modals->reject(modal);
            return;
        }
        // Everything is copied before the click below, because that click ends the form.
        confirmation.shown = true;
        confirmation.title = form->windowTitle();
        confirmation.question = form->ui->Label1->text();
        for (int i = 0; i < form->ui->List1->count(); ++i)
            confirmation.names.append(form->ui->List1->item(i)->text());
        (ok ? form->ui->Command1 : form->ui->Command2)->click();
    });
}

void TestDelete::refusals_data()
{
    QTest::addColumn<bool>("emptyArchive");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<QString>("message");
    // Two different refusals: `noZip` when the window has no rows at all, `none` when there are
    // rows but the focused one is not among the selected.
    const QString none = "There are no files selected to delete.";
    const QString noZip = "There is currently no ZIP File loaded.";
    QTest::newRow("no rows") << true << QStringList() << QString() << false << noZip;
    QTest::newRow("no rows, toolbar") << true << QStringList() << QString() << true << noZip;
    // Two rows are selected here, yet the command says that none are, because the focus is on the
    // third. The focused row has to be part of the selection for a delete to start.
    QTest::newRow("focused row not selected")
        << false << QStringList{"one.txt", "three.txt"} << "Docs/Two.TXT" << false << none;
    QTest::newRow("focused row not selected, toolbar")
        << false << QStringList{"three.txt"} << "one.txt" << true << none;
    QTest::newRow("nothing selected, no focus")
        << false << QStringList() << QString() << false << none;
}

// The command refuses before anything is looked up; the archive is as it was.
void TestDelete::refusals()
{
    QFETCH(bool, emptyArchive);
    QFETCH(QStringList, selected);
    QFETCH(QString, focus);
    QFETCH(bool, toolbar);
    QFETCH(QString, message);
    // The three files are zipped in the empty case too, as this gives the path; the file is then
    // overwritten with 4 + 18 = 22 bytes and no entries.
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    // An archive of no entries: only its end record.
    if (emptyArchive)
        QVERIFY(ArchiveBuilder::writeFile(dir->path(), "archive.zip",
                                          QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));
    // Read after the possible overwrite, so the comparison at the end is with the file the window
    // really lists.
    const QByteArray before = ArchiveBuilder::readFile(archive);
    Form1 *w = listed(archive);
    QCOMPARE(w->List1->count(), emptyArchive ? 0 : 3);
    select(w, selected, focus);
    // Makes sure the focus did land on the named row; otherwise the refusal could come from a
    // wrong set-up.
    if (!focus.isEmpty())
        QCOMPARE(w->List1->companion(w->List1->currentRow()), focus);

    // Replies are queued before the command runs, as the message box asks for its answer in the
    // middle of it.
    responder->queueMessageReply(MsgBox::Ok);
    // The fourth tool button and item 2 of the Action menu lead to the same command, so both must
    // refuse with the same words.
    if (toolbar)
        QTest::mouseClick(w->toolButton(4), Qt::LeftButton);
    else
        QVERIFY(runCommand(*w, "mnuActionItem", 2));
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, message);
    QCOMPARE(responder->messages()[0].flags, 64);
    QCOMPARE(ArchiveBuilder::readFile(archive), before);
    // A refusal leaves the selection alone, so the user can put the focus right and try again.
    QCOMPARE(countSelected(w->List1), int(selected.size()));
}

// The plain successful run, checked from end to end: what was asked, what is left in the archive,
// what the window shows and that the controls are back to normal.
void TestDelete::deleteOneOfThree()
{
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    select(w, {"Docs/Two.TXT"}, "Docs/Two.TXT");
    answerConfirmation(true);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QVERIFY(confirmation.shown);
    QCOMPARE(confirmation.title, "Delete Confirmation");
    QCOMPARE(confirmation.question, "Delete the following file?");
    // The form shows the name in lower case, but the entry removed is the one stored as
    // Docs/Two.TXT, as the next check proves.
    QCOMPARE(confirmation.names, QStringList{"docs/two.txt"});
    QCOMPARE(entriesOf(archive), (QStringList{"one.txt", "three.txt"}));
    QVERIFY(archiveTests(archive));
    // Listed again: two rows, the status strip counting them.
    QCOMPARE(companions(w), (QStringList{"one.txt", "three.txt"}));
    QCOMPARE(w->Label17->text(), "Contains 2 Files");
    QCOMPARE(w->windowTitle(), archive);
    QVERIFY(responder->messages().isEmpty());
    // The flag keeps the last answer given to Form2: 1 after OK, 0 after Cancel. The cast gives
    // both sides the same type, which QCOMPARE demands.
    QCOMPARE(deleteConfirmed, qint16(1));
    QCOMPARE(windowPointer(w), int(Pointer::Default));
    QVERIFY(!frame->pb->isVisible());
    QVERIFY(w->toolButton(4)->isEnabled());
}

void TestDelete::deleteRowsAfterSorting_data()
{
    // Row numbers count the rows as they stand after the sort, not the places in the archive.
    QTest::addColumn<int>("order"); // mnuSortItem index
    QTest::addColumn<QList<int>>("rows");
    // The archive holds e, b, d, a, c, so rows 0 and 3 are e.txt and a.txt, and b, c and d are
    // left.
    QTest::newRow("archive order") << 2 << QList<int>{0, 3};
    QTest::newRow("by name") << 0 << QList<int>{1, 2, 4};
    QTest::newRow("by size") << 1 << QList<int>{0, 4};
}

// The rows chosen after a sort take exactly the entries shown on them, named in row order.
void TestDelete::deleteRowsAfterSorting()
{
    QFETCH(int, order);
    QFETCH(QList<int>, rows);
    // Archive order, name order and size order all differ, so taking a row number for a position
    // in the archive would remove the wrong entries in the sorted cases.
    const Files files{{"e.txt", QByteArray(500, 'e')},
                      {"b.txt", QByteArray(20, 'b')},
                      {"d.txt", "dd"},
                      {"a.txt", QByteArray(3000, 'a')},
                      {"c.txt", QByteArray(90, 'c')}};
    const QString archive = makeArchive(files);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    w->sortItemClicked(order);
    QStringList chosen;
    // Starts as all the rows and loses the chosen ones below; what remains is what the archive
    // should hold afterwards.
    QStringList kept = companions(w);
    w->List1->clearSelection();
    for (const int row : rows) {
        w->List1->setRowSelected(row, true);
        chosen.append(w->List1->companion(row));
        kept.removeOne(w->List1->companion(row));
    }
    // The focus goes to a selected row, as the command refuses otherwise, and NoUpdate keeps the
    // other rows selected.
    w->List1->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
    answerConfirmation(true);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    // `chosen` was gathered from the top row down, so this also fixes the order in which the form
    // lists the names.
    QCOMPARE(confirmation.names, chosen);
    QCOMPARE(confirmation.question, "Delete the following files?");
    kept.sort();
    QCOMPARE(entriesOf(archive), kept);
    QVERIFY(archiveTests(archive));
    QCOMPARE(w->List1->count(), int(kept.size()));
}

void TestDelete::cancelKeepsEverything()
{
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    // The whole file is compared, not just its names, so even a rewrite that kept every entry
    // would show.
    const QByteArray before = ArchiveBuilder::readFile(archive);
    Form1 *w = listed(archive);
    select(w, {"one.txt", "three.txt"}, "three.txt");
    answerConfirmation(false);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QVERIFY(confirmation.shown);
    QCOMPARE(confirmation.names, (QStringList{"one.txt", "three.txt"}));
    QCOMPARE(deleteConfirmed, qint16(0));
    QCOMPARE(ArchiveBuilder::readFile(archive), before);
    QCOMPARE(w->List1->count(), 3);
    QCOMPARE(countSelected(w->List1), 2);
    // The same two rows, not merely two rows: after Cancel the user finds the selection and the
    // focus as they were.
    QVERIFY(w->List1->isRowSelected(0) && w->List1->isRowSelected(2));
    QCOMPARE(w->List1->companion(w->List1->currentRow()), "three.txt");
    QCOMPARE(windowPointer(w), int(Pointer::Default));
    QVERIFY(responder->messages().isEmpty());
}

void TestDelete::deleteKeyInList_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// The Delete key in the list deletes the selected entries after the same confirmation.
void TestDelete::deleteKeyInList()
{
    QFETCH(bool, ok);
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    const QByteArray before = ArchiveBuilder::readFile(archive);
    Form1 *w = listed(archive);
    select(w, {"one.txt", "three.txt"}, "three.txt");
    answerConfirmation(ok);
    // The key goes straight to the list, and the call returns only after the form has been
    // answered, so its answer must already be in place.
    QTest::keyClick(w->List1, Qt::Key_Delete);

    QVERIFY(confirmation.shown);
    QCOMPARE(confirmation.names, (QStringList{"one.txt", "three.txt"}));
    if (ok) {
        QCOMPARE(entriesOf(archive), QStringList{"Docs/Two.TXT"});
        QCOMPARE(companions(w), QStringList{"Docs/Two.TXT"});
    } else {
        QCOMPARE(ArchiveBuilder::readFile(archive), before);
        QCOMPARE(w->List1->count(), 3);
    }
}

void TestDelete::wholeArchive_data()
{
    QTest::addColumn<int>("reply");
    QTest::newRow("yes") << int(MsgBox::Yes);
    QTest::newRow("no") << int(MsgBox::No);
}

// Every row selected: the question is about the archive file itself, and Form2 never shows.
// Yes moves the archive to the trash, from where it can be restored; No is the default answer.
void TestDelete::wholeArchive()
{
    QFETCH(int, reply);
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    // Read now, because after Yes the file is no longer at this path and the copy in the trash has
    // to be compared with something.
    const QByteArray bytes = ArchiveBuilder::readFile(archive);
    Form1 *w = listed(archive);
    // No answer is set up for Form2. Should it show all the same, the modal watch rejects it and
    // cleanup fails the test.
    w->List1->selectAll();
    w->List1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    responder->queueMessageReply(reply);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             "You have selected all of the items in ZIP File " + archive +
                 ". Do you want to delete this ZIP file from your disk?");
    // Yes/No (4), question (32), second button the default (256).
    QCOMPARE(responder->messages()[0].flags, 4 + 32 + 256);
    // The trash keeps the file itself under files and a record of where it came from under info,
    // with .trashinfo added to the same name.
    const QString trashed = home->trashDir() + "/files/archive.zip";
    if (reply == MsgBox::No) {
        QCOMPARE(entriesOf(archive).size(), 3);
        QVERIFY(!QFileInfo::exists(trashed));
        QCOMPARE(w->windowTitle(), archive);
        QCOMPARE(w->List1->count(), 3);
        QVERIFY(w->toolButton(4)->isEnabled());
        return;
    }
    QVERIFY(!QFileInfo::exists(archive));
    QCOMPARE(ArchiveBuilder::readFile(trashed), bytes);
    const QByteArray info =
        ArchiveBuilder::readFile(home->trashDir() + "/info/archive.zip.trashinfo");
    // The record holds the full old path, percent-encoded except for the slashes; without it the
    // file could not be put back in its place.
    QVERIFY2(info.contains("Path=" + QUrl::toPercentEncoding(archive, "/")), info.constData());
    QCOMPARE(w->windowTitle(), "New Zip File: 1");
    QVERIFY(w->showsNoArchive());
    QCOMPARE(w->List1->count(), 0);
    QCOMPARE(w->Label17->text(), "File Count");
    QVERIFY(!w->Label17->isEnabled());
    // Only buttons 2 and 3 stay enabled in a window with no archive. Comparing i or -i instead of
    // true or false makes a failure name the button: if button 4 were still enabled, it would read
    // 4 against -4.
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(w->toolButton(i)->isEnabled() ? i : -i, (i == 2 || i == 3) ? i : -i);
    QCOMPARE(windowPointer(w), int(Pointer::Default));
}

// Agreed to, but the trash cannot take the archive: the user is told and the window stays.
void TestDelete::wholeArchiveCannotGo()
{
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    const QByteArray bytes = ArchiveBuilder::readFile(archive);
    Form1 *w = listed(archive);
    w->List1->selectAll();
    w->List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Noted before breakTrash changes it. The guard puts it back on every way out, also when a
    // failed comparison returns early, so later tests do not run in a folder that has been
    // removed.
    const QString here = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(here); });
    const QString elsewhere = breakTrash();
    QVERIFY(!elsewhere.isEmpty());
    // Replies are used up in order: Yes for the question about the archive, then Ok for the
    // message that it could not be deleted.
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QCOMPARE(responder->messages().size(), 2);
    QCOMPARE(responder->messages()[1].text, "File " + archive + " could not be deleted!");
    QCOMPARE(responder->messages()[1].flags, 16);
    QCOMPARE(ArchiveBuilder::readFile(archive), bytes);
    // Hidden entries must be asked for, since a trash folder made outside the home has a name
    // starting with a dot and would otherwise go unnoticed.
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QCOMPARE(w->windowTitle(), archive);
    QCOMPARE(w->List1->count(), 3);
}

// An archive that can no longer be read is reported under the zip prefix with the unzip text.
void TestDelete::countFailure()
{
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    select(w, {"one.txt"}, "one.txt");
    // The file goes after it was listed but before the command runs, so the rows are there while
    // the archive behind them is not.
    QVERIFY(QFile::remove(archive));
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             "ZIP error: " + unzipErrorLookup(UnzipCode::FileNotFound) + "\n" + archive + ": " +
                 QString::fromLocal8Bit(strerror(ENOENT)));
    // Guards the comparison above: if the lookup gave an empty text, both sides could agree on a
    // message that tells the user nothing.
    QVERIFY(!unzipErrorLookup(UnzipCode::FileNotFound).isEmpty());
    QCOMPARE(responder->messages()[0].flags, 64);
    // The archive is read before the user is asked, so a missing one is reported without any
    // question, and the rows stay as they were.
    QVERIFY(!confirmation.shown);
    QCOMPARE(w->List1->count(), 3);
}

// The archive goes while the user confirms: the run fails, the window shows what is there
// (nothing) and the user is told why instead of seeing the rows vanish without a word.
void TestDelete::deleteFailureIsReported()
{
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    select(w, {"one.txt"}, "one.txt");
    // answerConfirmation will not do here, because the file has to vanish between the form showing
    // and the OK. Capturing by reference is fine, since the handler runs inside runCommand while
    // `archive` is still alive.
    onModal([&](QDialog *modal) {
        auto *form = qobject_cast<Form2 *>(modal);
        if (!form) {
            modal->reject();
            return;
        }
        confirmation.shown = true;
        QFile::remove(archive);
        form->ui->Command1->click();
    });
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QVERIFY(confirmation.shown);
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, "ZIP error: Missing or empty zip file\n" + archive);
    QCOMPARE(responder->messages()[0].flags, 64);
    // Unlike in countFailure, the run had already begun, so the window is listed again and ends up
    // empty.
    QCOMPARE(w->List1->count(), 0);
}

void TestDelete::namesTakenLiterally_data()
{
    // `entries` stand in archive order, `confirmed` in row order and in lower case as the form
    // shows them, and `left` sorted, to match entriesOf.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("confirmed"); // what Form2 lists
    QTest::addColumn<QStringList>("left");      // what the archive holds afterwards

    // Read as a pattern, a*.txt would also match ab.txt and take it along; only the entry really
    // called a*.txt may go.
    QTest::newRow("star beside a name it matches")
        << QStringList{"a*.txt", "ab.txt", "z.txt"} << QStringList{"a*.txt"}
        << QStringList{"a*.txt"} << QStringList{"ab.txt", "z.txt"};
    QTest::newRow("star with everything it matches")
        << QStringList{"a*.txt", "ab.txt", "z.txt"} << QStringList{"a*.txt", "ab.txt"}
        << QStringList{"a*.txt", "ab.txt"} << QStringList{"z.txt"};
    // With letter case ignored, x?.c matches XY.C as well. keep.c is chosen too, so the literal
    // name has to work in a list of several.
    QTest::newRow("question mark beside a name of other case")
        << QStringList{"x?.c", "XY.C", "keep.c"} << QStringList{"x?.c", "keep.c"}
        << QStringList{"x?.c", "keep.c"} << QStringList{"XY.C"};
    QTest::newRow("double quote") << QStringList{"say\"hi\".txt", "say", "x.txt"}
                                  << QStringList{"say\"hi\".txt"} << QStringList{"say\"hi\".txt"}
                                  << QStringList{"say", "x.txt"};
    QTest::newRow("letter case twins")
        << QStringList{"Read.me", "read.me", "x.txt"} << QStringList{"read.me"}
        << QStringList{"read.me"} << QStringList{"Read.me", "x.txt"};
    // Read.me is chosen although the form shows read.me, which is also the name of the other
    // entry. The entry left must be the lower-case one, so the name on the form cannot be what
    // decides.
    QTest::newRow("letter case twin first")
        << QStringList{"read.me", "Read.me", "x.txt"} << QStringList{"Read.me"}
        << QStringList{"read.me"} << QStringList{"read.me", "x.txt"};
}

// The item list reads wildcards and quotes; the entries the user chose go, and only they.
void TestDelete::namesTakenLiterally()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, confirmed);
    QFETCH(QStringList, left);
    Files files;
    // Every file holds its own name as its content, so reading an entry back at the end shows
    // which file it really was.
    for (const QString &name : entries)
        files.append({name, name.toUtf8()});
    const QString archive = makeArchive(files);
    QVERIFY(!archive.isEmpty());
    // Checks that zip stored every name, as a folder that ignores letter case would have merged
    // Read.me and read.me before the test began.
    QCOMPARE(entriesOf(archive).size(), entries.size());
    Form1 *w = listed(archive);
    select(w, selected, selected.first());
    answerConfirmation(true);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QVERIFY(responder->messages().isEmpty());
    QVERIFY(confirmation.shown);
    QCOMPARE(confirmation.names, confirmed);
    QCOMPARE(entriesOf(archive), left);
    QVERIFY(archiveTests(archive));
    QStringList shown = companions(w);
    shown.sort();
    QCOMPARE(shown, left);
    for (const QString &name : left)
        QCOMPARE(ArchiveBuilder::unzip({"-p", archive, name}).output, name.toUtf8());
}

void TestDelete::deletesOneOfTwins_data()
{
    QTest::addColumn<bool>("bySize"); // rows sorted by size: the shorter twin comes first
    QTest::addColumn<int>("row");     // the row selected
    QTest::addColumn<QByteArray>("left");
    const QByteArray longer = "first twin, the longer one";
    // Of the two twins, the first holds 26 bytes and the second 6. Sorted by size the second is in
    // row 0 and the first in row 1, so the same row number removes a different entry than in
    // archive order.
    QTest::newRow("first twin") << false << 0 << QByteArray("second");
    QTest::newRow("second twin") << false << 1 << longer;
    QTest::newRow("second twin, first by size") << true << 0 << longer;
    QTest::newRow("first twin, second by size") << true << 1 << QByteArray("second");
}

// Two entries of one name (made by renaming one after zipping): the row chosen says which goes.
void TestDelete::deletesOneOfTwins()
{
    QFETCH(bool, bySize);
    QFETCH(int, row);
    QFETCH(QByteArray, left);
    const QString archive = makeArchive({{"twin.txt", "first twin, the longer one"},
                                         {"twi2.txt", "second"},
                                         {"x.txt", QByteArray(100, 'x')}});
    QVERIFY(!archive.isEmpty());
    QByteArray bytes = ArchiveBuilder::readFile(archive);
    // Both names are eight characters long, so the replacement moves no byte and the offsets in
    // the archive stay right. All occurrences are changed, in front of the entry's data as well as
    // in the directory at the end.
    bytes.replace("twi2.txt", "twin.txt");
    QVERIFY(
        ArchiveBuilder::writeFile(QFileInfo(archive).path(), QFileInfo(archive).fileName(), bytes));
    Form1 *w = listed(archive);
    if (bySize)
        w->List1->listing()->sortRows(RowOrder::Size);
    QCOMPARE(companions(w).mid(0, 2), (QStringList{"twin.txt", "twin.txt"}));
    w->List1->clearSelection();
    // Without NoUpdate, so the row is selected along with the focus; the next check makes sure it
    // is the only one.
    w->List1->setCurrentRow(row);
    QCOMPARE(w->List1->selectedCount(), 1);
    answerConfirmation(true);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QVERIFY(responder->messages().isEmpty());
    QCOMPARE(confirmation.names, QStringList{"twin.txt"});
    QCOMPARE(entriesOf(archive), (QStringList{"twin.txt", "x.txt"}));
    // The names left are the same whichever twin went, so only the content can tell them apart.
    QCOMPARE(ArchiveBuilder::unzip({"-p", archive, "twin.txt"}).output, left);
}

// With two archives open, deleting in the one opened first lists that one again, not the
// archive opened last.
void TestDelete::windowKeepsItsOwnArchive()
{
    const QString first = makeArchive(threeFiles, "first.zip");
    const QString second = makeArchive({{"other.txt", "x"}, {"more.txt", "y"}}, "second.zip");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    Form1 *w1 = listed(first);
    // The answer to the file dialog that openArchive will show; it is queued first because the
    // call waits for it.
    responder->queueFileReply(second);
    openArchive();
    Form1 *w2 = activeArchiveWindow();
    QVERIFY(w2 && w2 != w1);
    QCOMPARE(w2->windowTitle(), second);
    // Makes the first window active again, although its archive is no longer the one opened last.
    frame->mdiArea->setActiveSubWindow(w1->subWindow());
    QCOMPARE(activeArchiveWindow(), w1);

    select(w1, {"one.txt"}, "one.txt");
    answerConfirmation(true);
    QVERIFY(runCommand(*w1, "mnuActionItem", 2));

    QCOMPARE(entriesOf(first), (QStringList{"Docs/Two.TXT", "three.txt"}));
    QCOMPARE(entriesOf(second), (QStringList{"more.txt", "other.txt"}));
    QCOMPARE(w1->windowTitle(), first);
    QCOMPARE(companions(w1), (QStringList{"Docs/Two.TXT", "three.txt"}));
    QCOMPARE(w1->Label11->text(), "first.zip");
    // The second window still has both its rows, so the new listing went to the first window only.
    QCOMPARE(w2->List1->count(), 2);
}

void TestDelete::archiveWithPreamble_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("named .zip") << "joined.zip";
    QTest::newRow("named .EXE") << "SETUP.EXE";
}

// Data in front of the entries, as "zip -A" or a self-extractor leaves it: deleting works the
// same whatever the file is named, and the data stays in front.
void TestDelete::archiveWithPreamble()
{
    QFETCH(QString, name);
    const QString plain = makeArchive(threeFiles, "plain.zip");
    QVERIFY(!plain.isEmpty());
    const QByteArray stub = ArchiveBuilder::randomBytes(2048, 7);
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), name, stub + ArchiveBuilder::readFile(plain)));
    const QString archive = dir->filePath(name);
    // With 2048 bytes put in front, the offsets stored in the archive are too small by that much;
    // -A corrects them. Without it unzip would warn about the extra bytes and the check that
    // follows would fail.
    QCOMPARE(ArchiveBuilder::zip({"-A", "-q", archive}).exitCode, 0);
    QVERIFY(archiveTests(archive));
    Form1 *w = listed(archive);
    select(w, {"one.txt"}, "one.txt");
    answerConfirmation(true);
    QVERIFY(runCommand(*w, "mnuActionItem", 2));

    QVERIFY(confirmation.shown);
    QCOMPARE(responder->messages().size(), 0);
    QCOMPARE(entriesOf(archive), (QStringList{"Docs/Two.TXT", "three.txt"}));
    QVERIFY(archiveTests(archive));
    // The first 2048 bytes must be the very same after the delete has rewritten the archive.
    QCOMPARE(ArchiveBuilder::readFile(archive).left(stub.size()), stub);
    QCOMPARE(companions(w), (QStringList{"Docs/Two.TXT", "three.txt"}));
}

void TestDelete::deleteZipFile_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("freshHome");
    QTest::newRow("moved to the trash") << int(MsgBox::Yes) << false;
    QTest::newRow("declined") << int(MsgBox::No) << false;
    // A new account may have no data folder at all; the trash goes in it all the same.
    QTest::newRow("no data folder yet") << int(MsgBox::Yes) << true;
}

void TestDelete::deleteZipFile()
{
    QFETCH(int, reply);
    QFETCH(bool, freshHome);
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    const QByteArray bytes = ArchiveBuilder::readFile(archive);
    Form1 *w = listed(archive);
    // Removed after listing and just before the command, so the move itself has to create the
    // folders it needs.
    if (freshHome)
        QVERIFY(QDir(home->dataDir()).removeRecursively());
    responder->queueMessageReply(reply);
    // No row is selected, because this command is about the file as a whole and does not look at
    // the selection.
    QVERIFY(runCommand(*w, "mnuFileItem", 8));

    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             "Are you sure you want to move \"" + archive + "\" to the trash?");
    QCOMPARE(responder->messages()[0].flags, 4 + 32 + 256);
    const QString trashed = home->trashDir() + "/files/archive.zip";
    // Declined: the file, the title, the rows and the buttons stay as they were, and the checks
    // below for the moved file do not apply.
    if (reply == MsgBox::No) {
        QCOMPARE(ArchiveBuilder::readFile(archive), bytes);
        QVERIFY(!QFileInfo::exists(trashed));
        QCOMPARE(w->windowTitle(), archive);
        QCOMPARE(w->List1->count(), 3);
        QCOMPARE(w->Label17->text(), "Contains 3 Files");
        QVERIFY(w->toolButton(4)->isEnabled());
        return;
    }
    QVERIFY(!QFileInfo::exists(archive));
    // In the trash, whole, with the record that lets it be restored to where it was.
    QCOMPARE(ArchiveBuilder::readFile(trashed), bytes);
    const QByteArray info =
        ArchiveBuilder::readFile(home->trashDir() + "/info/archive.zip.trashinfo");
    QVERIFY2(info.contains("Path=" + QUrl::toPercentEncoding(archive, "/")), info.constData());
    QCOMPARE(w->windowTitle(), "New Zip File: 1");
    QCOMPARE(w->List1->count(), 0);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(w->toolButton(i)->isEnabled() ? i : -i, (i == 2 || i == 3) ? i : -i);
}

// Agreed to, but the trash cannot take the file: the user is told and the window stays.
void TestDelete::trashRefusesTheFile()
{
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    const QByteArray bytes = ArchiveBuilder::readFile(archive);
    const QString here = QDir::currentPath();
    // Runs when the test function ends, before cleanup removes the folder that breakTrash made
    // current.
    const auto back = qScopeGuard([&] { QDir::setCurrent(here); });
    const QString elsewhere = breakTrash();
    QVERIFY(!elsewhere.isEmpty());
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuFileItem", 8));

    QCOMPARE(ArchiveBuilder::readFile(archive), bytes);
    // Had the move fallen back to the current folder, a trash folder would now be found here.
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QCOMPARE(responder->messages().size(), 2);
    QCOMPARE(responder->messages()[1].text, "File " + archive + " could not be deleted!");
    QCOMPARE(responder->messages()[1].flags, 16);
    QCOMPARE(w->windowTitle(), archive);
    QCOMPARE(w->List1->count(), 3);
}

void TestDelete::requestWithoutDialog_data()
{
    QTest::addColumn<bool>("listedFirst");
    QTest::newRow("its window listed again") << true;
    QTest::newRow("no window") << false;
}

// Entries go by a request alone: no confirmation or message box shows, the window it names is
// listed again, and the control's dialog is gone afterwards.
void TestDelete::requestWithoutDialog()
{
    QFETCH(bool, listedFirst);
    const QString archive = makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    // A null window is a valid request: the entries are deleted and no window is listed again.
    Form1 *w = listedFirst ? listed(archive) : nullptr;
    RecordingReport report;
    // Nothing is queued for a dialog or message box, so if one showed, cleanup would report it.
    // The result 0 means success.
    QCOMPARE(runDelete({archive, {{"Docs/Two.TXT", 0}, {"three.txt", 0}}, w}, report), 0);

    QCOMPARE(entriesOf(archive), QStringList{"one.txt"});
    QVERIFY(archiveTests(archive));
    QCOMPARE(report.texts, QStringList());
    QVERIFY(!loadedZipForm());
    if (w) {
        QCOMPARE(companions(w), QStringList{"one.txt"});
        QCOMPARE(w->Label17->text(), "Contains 1 File");
    } else {
        // The window in slot 1 was given no archive and was not named in the request, so it must
        // still be empty.
        QCOMPARE(archiveWindows[1]->List1->count(), 0);
    }
}

// Provides main, which creates the application object and runs the tests. The .moc file included
// after it holds the code Q_OBJECT needs, as the class is declared in a source file and not in a
// header.
QTEST_MAIN(TestDelete)
#include "tst_delete.moc"
