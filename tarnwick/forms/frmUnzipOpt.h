#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmUnzipOpt;
}

/// The extraction options: decrypt code, update only, folder structure. It opens with the
/// stored choices; OK puts its choices into effect for this run of the program, Save stores
/// them (and leaves the dialog open).
class frmUnzipOpt : public FormDialog
{
    Q_OBJECT
public:
    explicit frmUnzipOpt(QWidget *parent = nullptr);
    ~frmUnzipOpt() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmUnzipOpt> ui;

private:
    void decryptClicked();
    void okClicked();
    void saveClicked();
};
