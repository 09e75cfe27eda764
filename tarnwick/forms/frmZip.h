#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <QString>

#include <memory>

class ZipControl;

namespace Ui {
class frmZip;
}

/// The Add Files dialog: folders and files to pick from, the list of files to add, and the
/// buttons that fill it. It carries the program's zip control. Making it is its load: the
/// lists open on the folder last added from ("Path"/"Add") when that still exists.
class frmZip : public FormDialog
{
    Q_OBJECT
public:
    explicit frmZip(QWidget *parent = nullptr);
    ~frmZip() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmZip> ui;
    /// The zip control that every add, delete and comment change goes through.
    ZipControl *const DZ;

    /// The folder of Dir1 as an entry starts: the folder and one separator (not doubled).
    QString folderPrefix() const;

private:
    void addEntry(const QString &entry);
    void addSelectedFiles();
    void removeSelected();
    void showWildcardEntries();
};
