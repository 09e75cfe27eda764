#pragma once

#include "shared/ProgramState.h"
#include "tarnwick/forms/FormDialog.h"

#include <QtGlobal>

#include <memory>

namespace Ui {
class Always;
}

/// The question asked when an extraction has nothing selected: Yes, No (Enter and Escape), and
/// the choice to always extract everything in that case. Yes stores that choice.
class Always : public FormDialog
{
    Q_OBJECT
public:
    explicit Always(QWidget *parent = nullptr);
    ~Always() override;

    /// Puts the archive's name (the archive window's name label) into the question; the window
    /// grows downwards when the question needs more lines than its box holds.
    void setArchiveName(const QString &name);

    /// The controls, by their names.
    const std::unique_ptr<Ui::Always> ui;

private:
    void fitQuestion();
    void yesClicked();
    void noClicked();
};
