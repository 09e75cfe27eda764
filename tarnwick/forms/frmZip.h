#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmZip;
}

/// The Add Files dialog: folders and files to pick from, the list of files to add, and the
/// buttons that fill it. It carries the zip run.
class frmZip : public FormDialog
{
    Q_OBJECT
public:
    explicit frmZip(QWidget *parent = nullptr);
    ~frmZip() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmZip> ui;
};
