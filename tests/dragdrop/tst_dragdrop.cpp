// Drag and drop: files and folders dropped on an archive window go into its archive, rows
// dragged out come as extracted files, an archive dropped on the frame opens. Drops are sent as
// the events a real drag delivers; the results are checked with the peer unzip.
#include "ArchiveBuilder.h"
#include "NonRegularFiles.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "shared/ProgramState.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveDrop.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/extract/DragOut.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/extract/PrivateTemp.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/state/ProgramState.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

using Files = QList<QPair<QString, QByteArray>>;

QStringList entryNames(const QString &archive)
{
    const auto listed = ArchiveBuilder::unzip({"-Z1", archive});
    QStringList names = QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

std::unique_ptr<QMimeData> urlData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// A drag entering `target` and dropped there, as the window system delivers them; whether the
// target took the drag and the drop.
QPair<bool, bool> dropOn(QWidget *target, const QMimeData *data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

} // namespace

class TestDragDrop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dropAddsToListedArchive_data();
    void dropAddsToListedArchive();
    void dropOnEmptyWindowAsksName_data();
    void dropOnEmptyWindowAsksName();
    void notTakenWithoutLocalPaths();
    void dragOutExtractsSelectedRows();
    void dragStartsOnSelectedRow_data();
    void dragStartsOnSelectedRow();
    void frameDropOpensArchive();
    void frameDropRefusesNonRegularFile_data();
    void frameDropRefusesNonRegularFile();

private:
    Form1 *listed(const Files &files);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
};

void TestDragDrop::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->load();
    registerStartUpCommands();
}

void TestDragDrop::cleanup()
{
    setDropHandler({});
    setDragOutBuilder({});
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

Form1 *TestDragDrop::listed(const Files &files)
{
    const QString archive =
        ArchiveBuilder::zipNewFiles(dir->filePath("packed"), dir->filePath("archive.zip"), files);
    if (archive.isEmpty())
        return nullptr;
    listCommandLineArchive(archive);
    return archiveWindows[1];
}

void TestDragDrop::dropAddsToListedArchive_data()
{
    QTest::addColumn<int>("storeFolderNames");
    QTest::addColumn<int>("recurse");
    QTest::addColumn<QStringList>("added");
    // A folder comes whole even with recursion off; with folder names its entries start at its
    // own name, a loose file's at the root.
    QTest::newRow("flat names, recursion off")
        << 0 << 0 << QStringList{"a.txt", "c.txt", "loose.txt"};
    QTest::newRow("folder names") << 1 << 1
                                  << QStringList{"drop/loose.txt", "src/a.txt", "src/sub/c.txt"};
}

void TestDragDrop::dropAddsToListedArchive()
{
    QFETCH(int, storeFolderNames);
    QFETCH(int, recurse);
    QFETCH(QStringList, added);

    Form1 *window = listed({{"kept.txt", "kept"}});
    QVERIFY(window);
    QCOMPARE(window->List1->count(), 1);
    const QString drop = dir->filePath("drop");
    QVERIFY(ArchiveBuilder::writeFiles(
        drop, {{"src/a.txt", "alpha"}, {"src/sub/c.txt", "gamma"}, {"loose.txt", "loose"}}));
    ActiveZipOptions.storeFolderNames = qint16(storeFolderNames);
    ActiveZipOptions.recurseFolders = qint16(recurse);

    const auto data = urlData({drop + "/src", drop + "/loose.txt"});
    QCOMPARE(dropOn(window->List1->viewport(), data.get()), qMakePair(true, true));
    QTRY_COMPARE(window->List1->count(), 4);

    const QString archive = window->archivePath();
    QVERIFY(ArchiveBuilder::unzip({"-tq", archive}).exitCode == 0);
    QStringList names;
    for (const QString &name : entryNames(archive)) {
        // A name from the root: only the part under the fixture matters.
        const qsizetype at = name.indexOf(QLatin1String("drop/"));
        names.append(storeFolderNames != 0 && at >= 0 ? name.mid(at) : name);
    }
    QStringList expected = added;
    expected.append("kept.txt");
    expected.sort();
    names.sort();
    QCOMPARE(names, expected);
    QVERIFY(responder->messages().isEmpty());
    // The drop leaves the options as the user set them.
    QCOMPARE(ActiveZipOptions.recurseFolders, qint16(recurse));
}

void TestDragDrop::dropOnEmptyWindowAsksName_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("named") << true;
    QTest::newRow("cancelled") << false;
}

void TestDragDrop::dropOnEmptyWindowAsksName()
{
    QFETCH(bool, named);
    Form1 *window = archiveWindows[1];
    QVERIFY(window && window->showsNoArchive());
    const QString target = dir->filePath("made.zip");
    if (named)
        responder->queueFileReply(target);
    else
        responder->queueFileReply(std::nullopt);
    QVERIFY(ArchiveBuilder::writeFiles(dir->filePath("in"), {{"one.txt", "1"}, {"two.txt", "2"}}));

    const auto data = urlData({dir->filePath("in/one.txt"), dir->filePath("in/two.txt")});
    QCOMPARE(dropOn(window->List1->viewport(), data.get()), qMakePair(true, true));
    QTRY_COMPARE(responder->fileRequests().size(), 1);
    if (!named) {
        QTest::qWait(50);
        QVERIFY(window->showsNoArchive());
        QVERIFY(!QFile::exists(target));
        return;
    }
    QTRY_COMPARE(window->List1->count(), 2);
    QCOMPARE(window->archivePath(), target);
    QCOMPARE(entryNames(target), (QStringList{"one.txt", "two.txt"}));
}

// Text or a web address is nothing to add, and the frame opens files, not folders.
void TestDragDrop::notTakenWithoutLocalPaths()
{
    Form1 *window = archiveWindows[1];
    QMimeData text;
    text.setText("one.txt");
    QCOMPARE(dropOn(window->List1->viewport(), &text), qMakePair(false, false));
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.zip")});
    QCOMPARE(dropOn(window->List1->viewport(), &web), qMakePair(false, false));
    const auto folder = urlData({dir->path()});
    QCOMPARE(dropOn(frame->mdiArea->viewport(), folder.get()), qMakePair(false, false));
    QTest::qWait(50);
    QVERIFY(responder->fileRequests().isEmpty());
    QVERIFY(window->showsNoArchive());
}

void TestDragDrop::dragOutExtractsSelectedRows()
{
    Form1 *window = listed({{"one.txt", "first"},
                            {"two.txt", "second"},
                            {"three.txt", "third"},
                            {"deep/four.txt", "fourth"}});
    QVERIFY(window);
    QCOMPARE(window->List1->count(), 4);
    window->List1->clearSelection();
    for (int row = 0; row < window->List1->count(); ++row) {
        const QString name = window->List1->companion(row);
        window->List1->setRowSelected(row, name == "two.txt" || name == "deep/four.txt");
    }

    std::unique_ptr<QMimeData> data(extractForDrag(*window, frameReport()));
    QVERIFY(data);
    QVERIFY(data->hasFormat("text/uri-list"));
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        QVERIFY(url.isLocalFile());
        paths.append(url.toLocalFile());
    }
    QCOMPARE(paths.size(), 2);
    // Folder names are restored, so the row under a folder comes with its folder.
    const QString folder = QFileInfo(paths.first()).absolutePath();
    QVERIFY2(folder.startsWith(privateTempFolder()), qPrintable(folder));
    QCOMPARE(paths, (QStringList{folder + "/deep", folder + "/two.txt"}));
    QCOMPARE(ArchiveBuilder::readFile(folder + "/two.txt"), QByteArray("second"));
    QCOMPARE(ArchiveBuilder::readFile(folder + "/deep/four.txt"), QByteArray("fourth"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);

    // A second drag gets a folder of its own; nothing selected gives nothing to drag.
    std::unique_ptr<QMimeData> again(extractForDrag(*window, frameReport()));
    QVERIFY(again);
    QVERIFY(QFileInfo(again->urls().first().toLocalFile()).absolutePath() != folder);
    window->List1->clearSelection();
    QVERIFY(!extractForDrag(*window, frameReport()));
    QVERIFY(responder->messages().isEmpty());
}

void TestDragDrop::dragStartsOnSelectedRow_data()
{
    QTest::addColumn<bool>("onRow");
    QTest::newRow("on a selected row") << true;
    QTest::newRow("below the rows") << false;
}

// A press on a selected row and a move past the drag distance start a drag of the rows; a
// press below the rows goes on selecting as before, whatever is selected.
void TestDragDrop::dragStartsOnSelectedRow()
{
    QFETCH(bool, onRow);
    Form1 *window = listed({{"one.txt", "first"}, {"two.txt", "second"}});
    QVERIFY(window);
    QList<Form1 *> asked;
    setDragOutBuilder([&](Form1 &from) {
        asked.append(&from);
        return nullptr;
    });
    window->List1->clearSelection();
    window->List1->setRowSelected(0, true);
    QWidget *viewport = window->List1->viewport();
    const QRect row = window->List1->visualRect(window->List1->model()->index(0, 0));
    const QPoint at = onRow ? row.center() : QPoint(row.center().x(), viewport->height() - 3);
    QVERIFY(onRow == window->List1->indexAt(at).isValid());
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    window->List1->setRowSelected(0, true);
    const QPoint to = at + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(viewport, &move);
    QCOMPARE(asked, onRow ? QList<Form1 *>{window} : QList<Form1 *>{});
}

void TestDragDrop::frameDropOpensArchive()
{
    const QString archive = ArchiveBuilder::zipNewFiles(
        dir->filePath("packed"), dir->filePath("dropped.zip"), {{"x.txt", "x"}, {"y.txt", "y"}});
    QVERIFY(!archive.isEmpty());
    const auto data = urlData({archive});
    QCOMPARE(dropOn(frame->mdiArea->viewport(), data.get()), qMakePair(true, true));
    QTRY_COMPARE(archiveWindows[1]->List1->count(), 2);
    QCOMPARE(archiveWindows[1]->archivePath(), archive);
}

void TestDragDrop::frameDropRefusesNonRegularFile_data()
{
    QTest::addColumn<QString>("thing");
    for (const QString &thing : NonRegularFiles::kinds())
        if (thing != "folder") // a folder is no drop the frame takes
            QTest::newRow(qPrintable(thing)) << thing;
}

// A pipe, socket or device dropped on the frame is refused with its message, not read.
void TestDragDrop::frameDropRefusesNonRegularFile()
{
    QFETCH(QString, thing);
    const QString path = NonRegularFiles::make(dir->path(), thing);
    QVERIFY(!path.isEmpty());
    responder->queueMessageReply(MsgBox::Ok);
    const auto data = urlData({path});
    QCOMPARE(dropOn(frame->mdiArea->viewport(), data.get()), qMakePair(true, true));
    QTRY_COMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             path + QStringLiteral(" is not a file that can be read as an archive."));
    QCOMPARE(openWindowCount(), 1);
    QVERIFY(archiveWindows[1]->archivePath().isEmpty());
}

QTEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
