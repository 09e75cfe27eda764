#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmExtended;
}

/// The path information list: every entry with its stored path. The one dialog that can be
/// resized; its list and buttons follow the window's size.
class frmExtended : public FormDialog
{
    Q_OBJECT
public:
    explicit frmExtended(QWidget *parent = nullptr);
    ~frmExtended() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmExtended> ui;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
