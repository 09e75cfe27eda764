#include "shared/PasswordQuestion.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/ProgramName.h"
#include "shared/PasswordTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

PasswordQuestionAnswer askInDialog(const QString &text)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromLatin1(ProgramName));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(text, &dialog));
    auto *field = new QLineEdit(&dialog);
    field->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    auto *forAll = new QCheckBox(PasswordText::forAll(), &dialog);
    layout->addWidget(forAll);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton *skip = buttons->addButton(PasswordText::skip(), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    PasswordQuestionAnswer answer;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        answer.reply = Unzip::PasswordReply::Use;
        dialog.accept();
    });
    QObject::connect(skip, &QPushButton::clicked, &dialog, [&] {
        answer.reply = Unzip::PasswordReply::Skip;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
    answer.password = field->text();
    answer.forAll = forAll->isChecked();
    return answer;
}

} // namespace

void PasswordAsker::start()
{
    skipped_.clear();
}

void PasswordAsker::answer(Unzip::Callback &event)
{
    const QString text = PasswordText::question().arg(event.arg5);
    DialogResponder *responder = dialogResponder();
    const PasswordQuestionAnswer answer =
        responder ? responder->passwordQuestion(text) : askInDialog(text);
    event.reply = answer.reply;
    event.password = answer.password;
    event.forAll = answer.forAll;
    if (answer.reply == Unzip::PasswordReply::Skip)
        skipped_.append(event.arg5);
}

QString PasswordAsker::skippedNotice() const
{
    if (skipped_.isEmpty())
        return {};
    return PasswordText::skipped().arg(skipped_.join(QLatin1Char('\n')));
}
