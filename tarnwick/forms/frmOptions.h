#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <QString>

#include <memory>

namespace Ui {
class frmOptions;
}

/// The zip options: encryption and its method, what to store, split sets and their volume
/// size, compression level and action.
/// The settings are read once, when the dialog is made; OK makes the choices the options in
/// effect (ActiveZipOptions), Save writes them to the settings store, and OK and Cancel only
/// hide the dialog, so a kept instance shows the controls as they were left.
class frmOptions : public FormDialog
{
    Q_OBJECT
public:
    explicit frmOptions(QWidget *parent = nullptr);
    ~frmOptions() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmOptions> ui;

    /// The comment box's text while no comment is being written; never taken as a comment.
    static QString commentPlaceholder();
    /// Frame1's caption for a compression level of 0 to 10.
    static QString compressionCaption(int level);

private:
    void loadSettings();
    void encryptClicked(bool on);
    void tempPathClicked(bool on);
    void commentClicked(bool on);
    void multipleDisksClicked(bool on);
    /// True when the volume size box holds a size; otherwise says so, and OK and Save stop.
    bool volumeSizeAccepted();
    void recurseClicked(bool on);
    void applyOptions();
    void saveSettings();
};
