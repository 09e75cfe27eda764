#pragma once

#include "shared/ProgramState.h"
#include "tarnwick/forms/FormDialog.h"

#include <QtGlobal>

#include <memory>

namespace Ui {
class Form2;
}

/// The delete confirmation: the entries about to be deleted, OK and Cancel. The focus starts
/// on Cancel, so Enter at once keeps the entries.
class Form2 : public FormDialog
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::Form2> ui;

private:
    void okClicked();
    void cancelClicked();
};
