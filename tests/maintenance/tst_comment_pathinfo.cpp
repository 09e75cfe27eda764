// The comment editor and the path information window, driven through the archive window's
// commands; comments are checked with unzip.
#include "ArchiveBuilder.h"
#include "MaintenanceFixture.h"

#include "platform/Pointer.h"
#include "platform/Twips.h"
#include "shared/MessageTables.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/Comment.h"
#include "tarnwick/forms/FormArt.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmExtended.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/CommentEditor.h"
#include "tarnwick/maintenance/PathInfo.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

namespace AB = ArchiveBuilder;

namespace {
const Files threeFiles{{"one.txt", "first"}, {"Docs/Three.TXT", "third"}, {"two.txt", "second"}};

// Gives `archive` the comment `text` in its end record.
bool setRawComment(const QString &archive, const QByteArray &text)
{
    QByteArray bytes = AB::readFile(archive);
    if (bytes.size() < 22 || bytes.mid(bytes.size() - 22, 4) != QByteArray("PK\x05\x06", 4))
        return false;
    bytes[bytes.size() - 2] = char(text.size() & 0xff);
    bytes[bytes.size() - 1] = char(text.size() >> 8);
    bytes += text;
    QFile f(archive);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QImage faceOf(const QLabel *button)
{
    return button->pixmap().toImage();
}

QImage face(const char *name)
{
    return commentFace(QString::fromLatin1(name)).toImage();
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QList<int> selectedIn(const QListWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            rows.append(i);
    }
    return rows;
}

// Restores the current folder when it goes.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &folder) : old_(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(old_); }

private:
    QString old_;
};
} // namespace

class TestCommentPathInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commentWindow_data();
    void commentWindow();
    void commentNotWritten();
    void commentFromNamesThatLookLikeFiles();
    void unreadableCommentIsEmpty();
    void editing_data();
    void editing();
    void buttonFaces();

    void pathList();
    void pathListOfEmptyArchive();
    void pathSelection_data();
    void pathSelection();
    void frameSelectsInPathList();

private:
    frmExtended *openPathInfo(Form1 *window);

    MaintenanceFixture fx;
};

void TestCommentPathInfo::initTestCase()
{
    if (!AB::toolAvailable("zip") || !AB::toolAvailable("unzip") || !AB::toolAvailable("zipinfo"))
        QSKIP("zip, unzip and zipinfo are needed");
}

void TestCommentPathInfo::init()
{
    QVERIFY(fx.setUp());
}

void TestCommentPathInfo::cleanup()
{
    if (frmExtended *open = pathInfoWindow())
        delete open;
    fx.tearDown();
}

void TestCommentPathInfo::commentWindow_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("add"); // false: Close
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("none, added") << QByteArray() << "first words" << true
                                 << QByteArray("first words");
    QTest::newRow("replaced, two lines")
        << QByteArray("old note") << "\nline two" << true << QByteArray("old note\nline two");
    QTest::newRow("closed") << QByteArray("kept") << " not this" << false << QByteArray("kept");
}

// The comment is read into the window, Add waits for a change, Add writes the text as the
// comment and leaves the entries as they were; Close writes nothing.
void TestCommentPathInfo::commentWindow()
{
    QFETCH(QByteArray, existing);
    QFETCH(QString, typed);
    QFETCH(bool, add);
    QFETCH(QByteArray, after);
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    if (!existing.isEmpty())
        QVERIFY(setRawComment(archive, existing));
    const QByteArray before = AB::readFile(archive);
    Form1 *w = fx.listed(archive);

    bool shown = false;
    fx.onModal([&](QWidget *modal) {
        auto *form = qobject_cast<Comment *>(modal);
        QVERIFY(form);
        shown = true;
        QCOMPARE(form->windowTitle(), "Comment: archive.zip");
        QCOMPARE(form->ui->Text1->toPlainText(), QString::fromUtf8(existing));
        QVERIFY(!form->ui->Command4->isEnabled());
        form->ui->Text1->moveCursor(QTextCursor::End);
        form->ui->Text1->insertPlainText(typed);
        QVERIFY(form->ui->Command4->isEnabled());
        (add ? form->ui->Command4 : form->ui->Command3)->click();
        QVERIFY(!form->isVisible());
    });
    QVERIFY(runCommand(*w, "mnuViewItem", 2));

    QVERIFY(shown);
    QVERIFY(fx.frame->pb->isHidden()); // the run's bar does not stay
    QVERIFY(fx.responder->messages().isEmpty());
    if (!add) {
        QCOMPARE(AB::readFile(archive), before);
        return;
    }
    QCOMPARE(fx.peerComment(archive), after + "\n");
    QVERIFY(fx.peerTests(archive));
    QCOMPARE(fx.entryNames(archive), (QStringList{"one.txt", "Docs/Three.TXT", "two.txt"}));
    QCOMPARE(w->List1->count(), 3);
    QCOMPARE(readArchiveComment(archive), QString::fromUtf8(after));
}

// A comment that could not be written is said so, and the text stays in the open window.
void TestCommentPathInfo::commentNotWritten()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    QVERIFY(QFile::remove(archive));
    bool stayedOpen = false;
    fx.onModal([&](QWidget *modal) {
        auto *form = qobject_cast<Comment *>(modal);
        QVERIFY(form);
        form->ui->Text1->setPlainText("lost?");
        form->ui->Command4->click();
        stayedOpen = form->isVisible() && form->ui->Text1->toPlainText() == "lost?";
        form->ui->Command3->click();
    });
    fx.responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuViewItem", 2));
    QVERIFY(stayedOpen);
    QCOMPARE(fx.responder->messages().size(), 1);
    QCOMPARE(fx.responder->messages()[0].text, zipMessage(13) + "\n" + archive);
    QCOMPARE(fx.responder->messages()[0].flags, 48);
    QVERIFY(!QFile::exists(archive));
}

// Names from the listing are not read as files: an entry whose name closes its quotes and names
// another entry does not bring that file in from the current folder.
void TestCommentPathInfo::commentFromNamesThatLookLikeFiles()
{
    const QString archive =
        fx.makeArchive({{"one.txt", "archived"}, {"a\" one.txt \"b", "tricky"}});
    QVERIFY(!archive.isEmpty());
    const QString here = fx.dir->filePath("here");
    QVERIFY(AB::writeFile(here, "one.txt", "private, newer"));
    QFile newer(here + "/one.txt");
    QVERIFY(newer.open(QIODevice::ReadWrite));
    QVERIFY(newer.setFileTime(QDateTime::currentDateTime().addDays(1),
                              QFileDevice::FileModificationTime));
    newer.close();
    CurrentFolder inHere(here);
    Form1 *w = fx.listed(archive);
    fx.onModal([](QWidget *modal) {
        auto *form = qobject_cast<Comment *>(modal);
        QVERIFY(form);
        form->ui->Text1->setPlainText("note");
        form->ui->Command4->click();
    });
    QVERIFY(runCommand(*w, "mnuViewItem", 2));
    QCOMPARE(fx.peerComment(archive), QByteArray("note\n"));
    QCOMPARE(AB::unzip({"-p", archive, "one.txt"}).output, QByteArray("archived"));
}

// A comment that cannot be read shows empty, never the one read before it.
void TestCommentPathInfo::unreadableCommentIsEmpty()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    QVERIFY(setRawComment(archive, "earlier"));
    QCOMPARE(readArchiveComment(archive), "earlier");
    QVERIFY(AB::writeFile(fx.dir->path(), "broken.zip", QByteArray(500, 'x')));
    QCOMPARE(readArchiveComment(fx.dir->filePath("broken.zip")), QString());
}

void TestCommentPathInfo::editing_data()
{
    QTest::addColumn<bool>("button"); // false: the menu entry
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("length"); // of the selection from "beta" on
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    for (bool button : {false, true}) {
        const char *via = button ? "button" : "menu";
        QTest::addRow("cut part, %s", via) << button << 0 << 4 << "alpha  gamma"
                                           << "beta";
        QTest::addRow("cut nothing, %s", via) << button << 0 << 0 << "alpha beta gamma"
                                              << "";
        QTest::addRow("copy, %s", via) << button << 1 << 10 << "alpha beta gamma"
                                       << "beta gamma";
        QTest::addRow("paste over, %s", via) << button << 2 << 4 << "alpha XY gamma"
                                             << "XY";
    }
}

void TestCommentPathInfo::editing()
{
    QFETCH(bool, button);
    QFETCH(int, entry);
    QFETCH(int, length);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    Comment form;
    CommentEditor editor(form, "x.zip", "alpha beta gamma");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::clipboard()->setText("XY");
    QTextCursor cursor = form.ui->Text1->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(6 + length, QTextCursor::KeepAnchor);
    form.ui->Text1->setTextCursor(cursor);
    if (button) {
        QLabel *buttons[] = {form.ui->ToolButton5, form.ui->ToolButton6, form.ui->ToolButton7};
        QTest::mouseClick(buttons[entry], Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(form.ui->Text1->hasFocus());
    } else {
        form.mnuEditItem(entry)->trigger();
    }
    QCOMPARE(form.ui->Text1->toPlainText(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(form.ui->Command4->isEnabled(), text != "alpha beta gamma");
}

// Down while pressed, up once the pointer leaves with the button held, down again back over
// it, up on release; a release away from the button runs nothing.
void TestCommentPathInfo::buttonFaces()
{
    Comment form;
    CommentEditor editor(form, "x.zip", "alpha beta");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *cut = form.ui->ToolButton5;
    QCOMPARE(faceOf(cut), face("CutUp"));
    QCOMPARE(faceOf(form.ui->ToolButton7), face("pasteup"));
    QCOMPARE(form.windowTitle(), "Comment: x.zip");

    QTextCursor cursor = form.ui->Text1->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    form.ui->Text1->setTextCursor(cursor);
    const auto move = [cut](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, cut->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(cut, &event);
    };
    QTest::mousePress(cut, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(faceOf(cut), face("CutDn"));
    for (const QPoint outside :
         {QPoint(0, 5), QPoint(cut->width() + 1, 5), QPoint(5, -1), QPoint(5, cut->height() + 1)}) {
        move(outside);
        QCOMPARE(faceOf(cut), face("CutUp"));
        move(QPoint(1, 1));
        QCOMPARE(faceOf(cut), face("CutDn"));
    }
    QTest::mouseRelease(cut, Qt::LeftButton, {}, QPoint(cut->width() + 5, 5));
    QCOMPARE(faceOf(cut), face("CutUp"));
    QCOMPARE(form.ui->Text1->toPlainText(), "alpha beta");

    // A click on the strip away from the buttons gives the text the focus.
    form.ui->Command3->setFocus();
    QVERIFY(!form.ui->Text1->hasFocus());
    QTest::mouseClick(form.ui->Picture1, Qt::LeftButton, {}, QPoint(150, 10));
    QVERIFY(form.ui->Text1->hasFocus());
}

frmExtended *TestCommentPathInfo::openPathInfo(Form1 *window)
{
    if (!runCommand(*window, "mnuViewItem", 1))
        return nullptr;
    return pathInfoWindow();
}

// Every stored path in lower case, in the archive's order, in a window that is neither modal
// nor below other windows and that widens for a long path.
void TestCommentPathInfo::pathList()
{
    const QString longName = "Deep/" + QString(60, 'N') + ".Txt";
    Files files = threeFiles;
    files.append({longName, "long"});
    const QString archive = fx.makeArchive(files);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    currentArchivePath = fx.dir->filePath("another.zip"); // opened last elsewhere
    frmExtended *form = openPathInfo(w);
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(!form->isModal());
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(pathInfoMode, 2);
    QCOMPARE(form->windowTitle(), "Tarnwick: archive.zip");
    QCOMPARE(items(form->ui->List1),
             (QStringList{"one.txt", "docs/three.txt", "two.txt", longName.toLower()}));
    QCOMPARE(form->width(), Twips::toPixels(600 + int(longName.size()) * 80 + 400));
    QCOMPARE(applicationPointer(), 0);

    // Asked again, the same window.
    QCOMPARE(openPathInfo(w), form);
    form->ui->Command2->click();
    QVERIFY(!pathInfoWindow());
    QCOMPARE(pathInfoMode, 0);
}

// An archive without entries (here one emptied behind its window) gives an empty list.
void TestCommentPathInfo::pathListOfEmptyArchive()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    fx.selectRows(w, {0, 1});
    QVERIFY(AB::writeFile(fx.dir->path(), "archive.zip",
                          QByteArray("PK\x05\x06", 4) + QByteArray(18, 0)));
    QCOMPARE(fx.entryNames(archive), QStringList{});
    frmExtended *form = openPathInfo(w);
    QVERIFY(form);
    QCOMPARE(form->ui->List1->count(), 0);
    QVERIFY(fx.responder->messages().isEmpty());
    form->ui->Command1->click();
    QTRY_VERIFY(!pathInfoWindow());
    QCOMPARE(fx.selectedRows(w), (QList<int>{0, 1}));
}

void TestCommentPathInfo::pathSelection_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("shownHere");
    QTest::addColumn<QList<int>>("windowAfter");
    QTest::newRow("original order, OK") << false << true << QList<int>{0, 2} << QList<int>{1};
    QTest::newRow("original order, Cancel")
        << false << false << QList<int>{0, 2} << QList<int>{0, 2};
    QTest::newRow("sorted by name, OK") << true << true << QList<int>{} << QList<int>{0, 2};
}

// In the archive's own order the selection goes into the path list and comes back on OK; sorted
// by name it goes neither way.
void TestCommentPathInfo::pathSelection()
{
    QFETCH(bool, sorted);
    QFETCH(bool, ok);
    QFETCH(QList<int>, shownHere);
    QFETCH(QList<int>, windowAfter);
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    if (sorted)
        w->sortItemClicked(0);
    fx.selectRows(w, {0, 2});
    frmExtended *form = openPathInfo(w);
    QVERIFY(form);
    QCOMPARE(selectedIn(form->ui->List1), shownHere);

    form->ui->List1->clearSelection();
    form->ui->List1->item(1)->setSelected(true);
    (ok ? form->ui->Command1 : form->ui->Command2)->click();
    QTRY_VERIFY(!pathInfoWindow());
    QCOMPARE(fx.selectedRows(w), windowAfter);
}

// While the path window is open the frame's Select All and Select None work on its list.
void TestCommentPathInfo::frameSelectsInPathList()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    fx.selectRows(w, {1});
    frmExtended *form = openPathInfo(w);
    QVERIFY(form);
    fx.frame->selectAll();
    QCOMPARE(selectedIn(form->ui->List1), (QList<int>{0, 1, 2}));
    QCOMPARE(fx.selectedRows(w), QList<int>{1});
    fx.frame->selectNone();
    QVERIFY(selectedIn(form->ui->List1).isEmpty());
    QCOMPARE(fx.selectedRows(w), QList<int>{1});
}

QTEST_MAIN(TestCommentPathInfo)
#include "tst_comment_pathinfo.moc"
