#include "tarnwick/forms/Form3.h"

#include "tarnwick/forms/Placement.h"

#include "ui_Form3.h"

#include <QEvent>

Form3::Form3(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Form3>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 360, true, false});
}

Form3::~Form3() = default;

bool Form3::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        movePointerToButton(this, ui->Command1, 60, 360);
    return FormDialog::event(event);
}
