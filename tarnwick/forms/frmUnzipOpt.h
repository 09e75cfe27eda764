#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class frmUnzipOpt;
}

/// The extraction options: decrypt code, update only, folder structure, the code page of names
/// without the UTF-8 flag. It opens with the stored choices; OK puts its choices into effect
/// for this run of the program, Save stores them (and leaves the dialog open).
class frmUnzipOpt : public FormDialog
{
    Q_OBJECT
public:
    explicit frmUnzipOpt(QWidget *parent = nullptr);
    ~frmUnzipOpt() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmUnzipOpt> ui;

    /// The code page Combo1 shows (NameCodePage::Automatic for its first item).
    int chosenCodePage() const;

signals:
    /// OK put a code page of names into effect other than the one in effect before.
    void nameCodePageChanged();

private:
    void decryptClicked();
    void okClicked();
    void saveClicked();
};
