#include "tarnwick/forms/Always.h"

#include "shared/Settings.h"
#include "tarnwick/forms/FormArt.h"
#include "tarnwick/forms/FormTexts.h"

#include "ui_Always.h"

#include <QLabel>

Always::Always(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Always>())
{
    ui->setupUi(this);
    ui->Image1->setPixmap(questionIcon().pixmap(32, 32));
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, false, false});
    connect(ui->Command1, &QPushButton::clicked, this, &Always::yesClicked);
    connect(ui->Command2, &QPushButton::clicked, this, &Always::noClicked);
}

Always::~Always() = default;

void Always::setArchiveName(const QString &name)
{
    // Where file names ignore letter case the name is shown in lower case; elsewhere the case
    // is part of the name.
#ifdef Q_OS_WIN
    const QString shown = name.toLower();
#else
    const QString shown = name;
#endif
    ui->Label1->setText(FormText::extractAllQuestion(shown));
    fitQuestion();
}

void Always::fitQuestion()
{
    // A long name wraps the question onto more lines than its box holds: the box grows, and
    // the buttons, the check box and the window move down with it, so no line is cut off.
    QLabel *text = ui->Label1;
    const int grow = text->heightForWidth(text->width()) - text->height();
    if (grow <= 0)
        return;
    const int below = text->geometry().bottom();
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->y() > below)
            control->move(control->x(), control->y() + grow);
    }
    text->resize(text->width(), text->height() + grow);
    setFixedSize(width(), height() + grow);
}

void Always::yesClicked()
{
    writeSetting(QLatin1String(Section::Preferences), QLatin1String(Key::AlwaysUnZip),
                 ui->Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    alwaysUnzip = 1;
    accept();
}

void Always::noClicked()
{
    alwaysUnzip = 0;
    reject();
}
