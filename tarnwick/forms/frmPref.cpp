#include "tarnwick/forms/frmPref.h"

#include "ui_frmPref.h"

frmPref::frmPref(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::frmPref>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, true, false});
}

frmPref::~frmPref() = default;
