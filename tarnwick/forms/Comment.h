#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <QHash>
#include <QPixmap>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace Ui {
class Comment;
}

/// The archive comment editor: a toolbar with Cut, Copy and Paste faces, Add and Close, over
/// the comment's text.
class Comment : public FormDialog
{
    Q_OBJECT
public:
    explicit Comment(QWidget *parent = nullptr);
    ~Comment() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::Comment> ui;

    /// The hidden Edit menu, and its entries 0 "Cu&t", 1 "&Copy", 2 "&Paste"
    /// (objectNames "mnuEditItem_0" to "mnuEditItem_2").
    QMenu *mnuEdit() const { return mnuEdit_; }
    QAction *mnuEditItem(int index) const;

    /// A hidden image holding a tool-button face ("CutUp", "CutDn", "CopyUp", ...).
    QLabel *faceImage(const QString &name) const { return faces_.value(name); }

private:
    QMenu *mnuEdit_ = nullptr;
    QHash<QString, QLabel *> faces_;
};
