#include "tarnwick/forms/frmZip.h"

#include "ui_frmZip.h"

frmZip::frmZip(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::frmZip>())
{
    ui->setupUi(this);
    ui->File1->setShowHidden(true);
    finishSetup({Rule::CentreOnScreen, ui->Command1, 60, 300, true, false});
}

frmZip::~frmZip() = default;
