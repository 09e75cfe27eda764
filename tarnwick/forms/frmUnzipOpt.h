#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmUnzipOpt;
}

/// The extraction options: decrypt code, update only, folder structure.
class frmUnzipOpt : public FormDialog
{
    Q_OBJECT
public:
    explicit frmUnzipOpt(QWidget *parent = nullptr);
    ~frmUnzipOpt() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmUnzipOpt> ui;
};
