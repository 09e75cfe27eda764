#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Comment;
class Form1;
class QLabel;

/// The comment of `archive` as the unzip control reads it (actions 5 and 6); empty when the
/// archive has none or cannot be read.
QString readArchiveComment(const QString &archive);

/// "View/Edit &Comment": reads the archive's comment and shows it in the Comment window, modal;
/// the window is released afterwards.
void showComment(Form1 &window);

/// The behaviour of a Comment window: its load steps, cut, copy and paste through the menu and
/// the picture buttons, and Add, which writes the text as the archive's comment.
class CommentEditor : public QObject
{
    Q_OBJECT
public:
    /// Loads `form` with `text` for the archive named `archiveName` (the window's file name),
    /// the archive `target` shows.
    CommentEditor(Comment &form, const QString &archiveName, const QString &text,
                  Form1 *target = nullptr);

    /// Edit menu entry 0 cut, 1 copy, 2 paste.
    void editItem(int index);
    /// "&Add": the text becomes the comment of the target window's archive, which is listed
    /// again. Without a target, nothing is written.
    void addComment();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int buttonIndex(const QObject *watched) const;
    void showFace(int index, bool down);

    Comment &form_;
    QPointer<Form1> target_;
    QLabel *buttons_[3] = {};
};
