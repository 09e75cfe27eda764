#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <functional>
#include <memory>

class UnzipControl;

namespace Ui {
class Form3;
}

/// The Select UnZip Path dialog: drive, folder and file lists and the path field. Each time it
/// becomes the active window the pointer goes back onto OK.
///
/// OK asks whether to create a destination that does not exist, then runs the caller's run
/// (the extraction) and closes; Options opens the extraction options.
class Form3 : public FormDialog
{
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

    /// The program's one unzip control. It is created on first use and outlives every Form3.
    static UnzipControl &DUZ();

    /// Starts the lists and the path field at the folder of `archivePath`.
    void startAt(const QString &archivePath);

    /// What OK runs once the destination is settled; without one OK only closes the dialog.
    void setRun(std::function<void()> run) { run_ = std::move(run); }

    /// The controls, by their names.
    const std::unique_ptr<Ui::Form3> ui;

signals:
    /// The options opened from this dialog changed the code page of names (frmUnzipOpt's).
    void nameCodePageChanged();

protected:
    bool event(QEvent *event) override;

private:
    void folderChanged(const QString &folder);
    void fileClicked(const QString &name);
    void okClicked();
    void optionsClicked();

    std::function<void()> run_;
};

/// True when a listing of `text` finds a file or folder, as the path field's check sees it:
/// a name with * or ? matches the entries of its folder ("." included); the empty text is the
/// current folder.
bool destinationExists(const QString &text);
