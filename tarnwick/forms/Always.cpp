#include "tarnwick/forms/Always.h"

#include "tarnwick/forms/FormArt.h"

#include "ui_Always.h"

Always::Always(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Always>())
{
    ui->setupUi(this);
    ui->Image1->setPixmap(questionIcon().pixmap(32, 32));
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, false, false});
}

Always::~Always() = default;
