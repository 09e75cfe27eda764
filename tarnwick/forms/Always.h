#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

namespace Ui {
class Always;
}

/// The question asked when an extraction has nothing selected: Yes, No (Enter and Escape), and
/// the choice to always extract everything in that case.
class Always : public FormDialog
{
    Q_OBJECT
public:
    explicit Always(QWidget *parent = nullptr);
    ~Always() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::Always> ui;
};
