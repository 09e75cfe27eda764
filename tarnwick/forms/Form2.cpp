#include "tarnwick/forms/Form2.h"

#include "ui_Form2.h"

Form2::Form2(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Form2>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, false, false});
    connect(ui->Command1, &QPushButton::clicked, this, &Form2::okClicked);
    connect(ui->Command2, &QPushButton::clicked, this, &Form2::cancelClicked);
}

Form2::~Form2() = default;

void Form2::okClicked()
{
    deleteConfirmed = 1;
    accept();
}

void Form2::cancelClicked()
{
    deleteConfirmed = 0;
    reject();
}
