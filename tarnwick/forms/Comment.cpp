#include "tarnwick/forms/Comment.h"

#include "tarnwick/forms/FormArt.h"
#include "tarnwick/forms/RunCancelButton.h"

#include "ui_Comment.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

Comment::Comment(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Comment>())
{
    ui->setupUi(this);

    for (const QString &name : commentFaceNames()) {
        auto *image = new QLabel(this);
        image->setObjectName(name);
        image->setPixmap(commentFace(name));
        image->hide();
        faces_.insert(name, image);
    }
    ui->ToolButton5->setPixmap(commentFace(QStringLiteral("CutUp")));
    ui->ToolButton6->setPixmap(commentFace(QStringLiteral("CopyUp")));
    ui->ToolButton7->setPixmap(commentFace(QStringLiteral("pasteup")));

    mnuEdit_ = new QMenu(tr("&Edit"), this);
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    const QStringList captions{tr("Cu&t"), tr("&Copy"), tr("&Paste")};
    for (int i = 0; i < captions.size(); ++i) {
        QAction *item = mnuEdit_->addAction(captions[i]);
        item->setObjectName(QStringLiteral("mnuEditItem_%1").arg(i));
    }

    finishSetup({Rule::UpperScreen, nullptr, 60, 300, true, false});
    // Close stops a comment being written.
    new RunCancelButton(*this, *ui->Command3);
}

Comment::~Comment() = default;

QAction *Comment::mnuEditItem(int index) const
{
    const QList<QAction *> items = mnuEdit_->actions();
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}
