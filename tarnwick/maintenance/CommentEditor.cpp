/*
 * Reads an archive's comment through the unzip control, lets the user edit it in a modal window,
 * and writes it back through the zip control. showComment runs the whole exchange; the
 * CommentEditor it creates fills the form, connects its buttons and menu, and filters the mouse
 * events of the picture buttons. Menu and pictures both end in editItem, where one index, 0 to 2,
 * selects the action, the button and its two faces. The target window is held by a QPointer, so
 * addComment can tell when it has been destroyed.
 */
#include "tarnwick/maintenance/CommentEditor.h"

#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/forms/Comment.h"
#include "tarnwick/forms/FormArt.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>

namespace {
// Same order as buttons_ and the cases of editItem; a change to one has to be made in all of them.
const char *const upFaces[] = {"CutUp", "CopyUp", "pasteup"};
const char *const downFaces[] = {"CutDn", "CopyDn", "pastedn"};
} // namespace

QString readArchiveComment(const QString &archive)
{
    using namespace Unzip;
    UnzipControl &duz = unzipControl();
    // A failed read keeps the property, which would show an earlier archive's comment.
    duz.set(Unzip::Comment, QString());
    duz.set(ArchivePath, archive);
    // The path has to be set before the actions that use it. No result code is read here: a
    // failure shows only as the empty text set above.
    duz.set(Action, CommentPrepare);
    duz.set(Action, CommentRead);
    return duz.get(Unzip::Comment).toString();
}

void showComment(Form1 &window)
{
    const QString text = readArchiveComment(window.archivePath());
    Comment form(mdiForm1());
    // The editor is a child of the form although both live on the stack. Declared after the form,
    // it is destroyed first and leaves its parent; the other way round, the form would delete it
    // as well.
    CommentEditor editor(form, window.Label11->text(), text, &window);
    form.exec();
}

CommentEditor::CommentEditor(Comment &form, const QString &archiveName, const QString &text,
                             Form1 *target)
    : QObject(&form), form_(form), target_(target)
{
    Ui::Comment &ui = *form.ui;
    if (MDIForm1 *frame = mdiForm1())
        form.setWindowIcon(frame->windowIcon());
    form.setWindowTitle(MaintenanceText::commentCaption() + archiveName);
    buttons_[0] = ui.ToolButton5;
    buttons_[1] = ui.ToolButton6;
    buttons_[2] = ui.ToolButton7;
    for (int i = 0; i < 3; ++i) {
        showFace(i, false);
        buttons_[i]->installEventFilter(this);
    }
    ui.Picture1->installEventFilter(this);

    // Filled before the change handler is connected: Add waits for the user's own change.
    ui.Text1->setPlainText(text);
    connect(ui.Text1, &QPlainTextEdit::textChanged, ui.Command4,
            [button = ui.Command4] { button->setEnabled(true); });
    connect(ui.Command4, &QPushButton::clicked, this, &CommentEditor::addComment);
    connect(ui.Command3, &QPushButton::clicked, &form, &QDialog::close);
    for (int i = 0; i < 3; ++i)
        connect(form.mnuEditItem(i), &QAction::triggered, this, [this, i] { editItem(i); });
}

void CommentEditor::editItem(int index)
{
    QPlainTextEdit *text = form_.ui->Text1;
    QClipboard *clipboard = QApplication::clipboard();
    // textCursor() returns a copy: edits through it reach the document, but the widget's own
    // cursor follows only with setTextCursor.
    QTextCursor cursor = text->textCursor();
    switch (index) {
    case 0:
    case 1:
        clipboard->clear();
        // As plain text, so line breaks stay line breaks rather than paragraph marks.
        clipboard->setText(cursor.selection().toPlainText());
        if (index == 0) {
            cursor.removeSelectedText();
            text->setTextCursor(cursor);
        }
        break;
    case 2:
        // Inserting replaces the selected text, if there is any.
        cursor.insertText(clipboard->text());
        text->setTextCursor(cursor);
        break;
    default:
        break;
    }
}

void CommentEditor::addComment()
{
    using namespace Zip;
    setWindowPointer(&form_, Pointer::Hourglass);
    Form1 *target = target_;
    // The archive window is gone or was never given, so there is no path to write to; the pointer
    // still has to be put back.
    if (!target) {
        setWindowPointer(&form_, Pointer::Default);
        return;
    }
    ZipControl &dz = zipControl();
    dz.set(SetComment, true);
    dz.set(CommentText, form_.ui->Text1->toPlainText());
    // No names: the comment is all this run changes, and names taken from the listing would be
    // read as files on disk to freshen into the archive.
    dz.set(ItemList, QString());
    dz.set(ArchivePath, target->archivePath());
    runZipAction(dz, Freshen);
    // Result and failure are fetched right after the run, before the listing and before
    // unloadZipForm, which takes the control away with its dialog.
    const int code = dz.get(ResultCode).toInt();
    const FailureDetail failure = dz.lastFailure();

    listArchive(*target);
    setWindowPointer(&form_, Pointer::Default);
    if (code != 0) {
        // The text stays in the window, so it is not lost with a comment that was not written.
        msgBox(withFailureDetail(zipMessage(code), failure), MsgBox::Exclamation);
        return;
    }
    // Dropping the control keeps this comment text out of later zip runs; closing the form then
    // ends the exec() in showComment.
    unloadZipForm();
    form_.close();
}

int CommentEditor::buttonIndex(const QObject *watched) const
{
    for (int i = 0; i < 3; ++i) {
        if (buttons_[i] == watched)
            return i;
    }
    return -1;
}

void CommentEditor::showFace(int index, bool down)
{
    const char *name = down ? downFaces[index] : upFaces[index];
    buttons_[index]->setPixmap(commentFace(QString::fromLatin1(name)));
}

// Makes the labels act as push buttons: their mouse events are consumed here, while those of
// Picture1 go on to the widget after a release has put the focus in the text.
bool CommentEditor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    if (!mouse)
        return QObject::eventFilter(watched, event);
    if (watched == form_.ui->Picture1) {
        if (type == QEvent::MouseButtonRelease)
            form_.ui->Text1->setFocus();
        return false;
    }
    const int i = buttonIndex(watched);
    if (i < 0)
        return QObject::eventFilter(watched, event);

    // The cast holds because the four types let through above all arrive as QMouseEvent.
    const auto *m = static_cast<QMouseEvent *>(event);
    const QWidget *button = buttons_[i];
    const QPoint at = m->position().toPoint();
    // On a button 24 wide, x from 1 to 24 is inside and 0 is outside; y counts from 0 up to and
    // including the height.
    const bool outside =
        at.x() <= 0 || at.x() > button->width() || at.y() < 0 || at.y() > button->height();
    switch (type) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case a quick second
    // click would not show the button down.
    case QEvent::MouseButtonDblClick:
        showFace(i, true);
        break;
    case QEvent::MouseMove:
        // Qt keeps sending moves to the pressed widget, even from beyond its edges, so the face
        // rises when the pointer leaves and sinks again when it returns.
        if (m->buttons() & Qt::LeftButton)
            showFace(i, !outside);
        break;
    case QEvent::MouseButtonRelease:
        showFace(i, false);
        // A click is a release over the button of the press that began on it.
        if (m->button() == Qt::LeftButton && !outside) {
            editItem(i);
            form_.ui->Text1->setFocus();
        }
        break;
    default:
        break;
    }
    return true;
}
