#include "tarnwick/forms/frmRecurse.h"

#include "ui_frmRecurse.h"

#include <QListWidget>

frmRecurse::frmRecurse(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::frmRecurse>())
{
    ui->setupUi(this);
    finishSetup({Rule::CentreOnScreen, nullptr, 60, 300, true, false});
    connect(ui->Command1, &QPushButton::clicked, this, &frmRecurse::addEntries);
    connect(ui->Command2, &QPushButton::clicked, this, &QDialog::reject);
}

frmRecurse::~frmRecurse() = default;

void frmRecurse::addEntries()
{
    // Only empty boxes are skipped: a pattern of blanks goes in as typed.
    for (const QLineEdit *box : {ui->Text1, ui->Text2, ui->Text3, ui->Text4, ui->Text5}) {
        if (target_ && !box->text().isEmpty())
            target_->addItem(box->text());
    }
    accept();
}
