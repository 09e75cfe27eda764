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

    /// Puts the archive's name (the archive window's name label) into the question.
    void setArchiveName(const QString &name);

    /// The controls, by their names.
    const std::unique_ptr<Ui::Always> ui;

private:
    void yesClicked();
    void noClicked();
};
