#include "tarnwick/forms/Form2.h"

#include "ui_Form2.h"

Form2::Form2(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Form2>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, false, false});
}

Form2::~Form2() = default;
