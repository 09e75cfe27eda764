#include "tarnwick/forms/frmUnzipOpt.h"

#include "ui_frmUnzipOpt.h"

frmUnzipOpt::frmUnzipOpt(QWidget *parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmUnzipOpt>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, true, false});
}

frmUnzipOpt::~frmUnzipOpt() = default;
