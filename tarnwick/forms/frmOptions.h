#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmOptions;
}

/// The zip options: encryption, what to store, compression level and action.
class frmOptions : public FormDialog
{
    Q_OBJECT
public:
    explicit frmOptions(QWidget *parent = nullptr);
    ~frmOptions() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmOptions> ui;
};
