#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class Form3;
}

/// The Select UnZip Path dialog: drive, folder and file lists and the path field. Each time it
/// becomes the active window the pointer goes back onto OK.
class Form3 : public FormDialog
{
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::Form3> ui;

protected:
    bool event(QEvent *event) override;
};
