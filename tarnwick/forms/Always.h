#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <QtGlobal>

#include <memory>

namespace Ui {
class Always;
}

/// 1 when an extraction with nothing selected takes the whole archive; read from "Always UnZip"
/// each time the question arises and set by the Always window's answer.
extern qint16 alwaysUnzip;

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
