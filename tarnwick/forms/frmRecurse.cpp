#include "tarnwick/forms/frmRecurse.h"

#include "ui_frmRecurse.h"

frmRecurse::frmRecurse(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::frmRecurse>())
{
    ui->setupUi(this);
    finishSetup({Rule::CentreOnScreen, nullptr, 60, 300, true, false});
}

frmRecurse::~frmRecurse() = default;
