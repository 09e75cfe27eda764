#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmRecurse;
}

/// The wildcard entries of an add: five name patterns.
class frmRecurse : public FormDialog
{
    Q_OBJECT
public:
    explicit frmRecurse(QWidget *parent = nullptr);
    ~frmRecurse() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmRecurse> ui;
};
