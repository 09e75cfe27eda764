#include "tarnwick/forms/frmOptions.h"

#include "ui_frmOptions.h"

frmOptions::frmOptions(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::frmOptions>())
{
    ui->setupUi(this);
    finishSetup({Rule::CentreOnScreen, ui->cmdOK, 60, 300, true, false});
}

frmOptions::~frmOptions() = default;
