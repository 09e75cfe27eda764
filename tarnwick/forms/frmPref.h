#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmPref;
}

/// The preferences: viewer, start-up, association and conversions.
class frmPref : public FormDialog
{
    Q_OBJECT
public:
    explicit frmPref(QWidget *parent = nullptr);
    ~frmPref() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmPref> ui;
};
