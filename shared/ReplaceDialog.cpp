#include "shared/ReplaceDialog.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/ProgramName.h"
#include "shared/ReplaceTexts.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr QChar breakHere(0x200b); // zero width space: a line may break after a "/"
constexpr QChar joinHere(0x2060);  // word joiner: but never after a "-" inside a name

// A long path wraps between its folders, not inside a name.
QString wrappedPath(const QString &path)
{
    QString shown;
    shown.reserve(path.size() + path.size() / 8);
    for (const QChar c : path) {
        shown += c;
        if (c == QLatin1Char('/'))
            shown += breakHere;
        else if (c == QLatin1Char('-'))
            shown += joinHere;
    }
    return shown;
}

QString sizeText(qint64 bytes)
{
    return ReplaceText::size().arg(QLocale::system().toString(bytes));
}

QString dateText(qint64 seconds)
{
    return ReplaceText::date().arg(
        QLocale::system().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat));
}

} // namespace

ReplaceDialog::ReplaceDialog(const Unzip::Callback &event, QWidget *parent)
    : QDialog(parent), reply_(ReplaceReply::No)
{
    setWindowTitle(QString::fromLatin1(ProgramName));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);

    auto *body = new QVBoxLayout;
    question_ = new QLabel(ReplaceText::exists().arg(wrappedPath(event.arg5)), this);
    question_->setWordWrap(true);
    question_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wide enough for a usual path on one or two lines.
    question_->setMinimumWidth(question_->fontMetrics().averageCharWidth() * 60);
    body->addWidget(question_);
    body->addSpacing(question_->fontMetrics().height() / 2);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(question_->fontMetrics().averageCharWidth() * 2);
    const QString labels[] = {ReplaceText::existingLabel(), ReplaceText::entryLabel()};
    const qint64 sizes[] = {event.existingSize, event.entrySize};
    const qint64 dates[] = {event.existingTime, event.entryTime};
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(new QLabel(labels[row], this), row, 0);
        sizes_[row] = new QLabel(sizeText(sizes[row]), this);
        sizes_[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(sizes_[row], row, 1);
        dates_[row] = new QLabel(dateText(dates[row]), this);
        grid->addWidget(dates_[row], row, 2);
    }
    grid->setColumnStretch(3, 1);
    body->addLayout(grid);
    body->addSpacing(question_->fontMetrics().height() / 2);
    body->addWidget(new QLabel(ReplaceText::ask(), this));
    top->addLayout(body, 1);
    layout->addLayout(top);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    const QString texts[] = {ReplaceText::yesButton(), ReplaceText::noButton(),
                             ReplaceText::yesToAllButton(), ReplaceText::noToAllButton()};
    const int replies[] = {ReplaceReply::Yes, ReplaceReply::No, ReplaceReply::YesToAll,
                           ReplaceReply::NoToAll};
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(texts[i], this);
        buttons_[i]->setAutoDefault(false);
        row->addWidget(buttons_[i]);
        connect(buttons_[i], &QPushButton::clicked, this, [this, reply = replies[i]] {
            reply_ = reply;
            accept();
        });
    }
    // Keeping the file is the answer that loses nothing.
    buttons_[1]->setDefault(true);
    buttons_[1]->setFocus();
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int ReplaceDialog::ask()
{
    reply_ = ReplaceReply::No; // Escape and the close box keep the file
    exec();
    return reply_;
}
