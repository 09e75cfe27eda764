#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <memory>

struct MemoryFigures;

namespace Ui {
class Form6;
}

/// The About box: the program's name and version, who makes it and two memory figures of the
/// system. OK closes it.
class Form6 : public FormDialog
{
    Q_OBJECT
public:
    explicit Form6(QWidget *parent = nullptr);
    ~Form6() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::Form6> ui;

    /// Shows `figures` in the two memory lines (the load shows the system's own).
    void showMemoryFigures(const MemoryFigures &figures);
};
