#pragma once

#include "tarnwick/forms/FormDialog.h"

#include <QListWidget>
#include <QPointer>

#include <memory>

namespace Ui {
class frmRecurse;
}

/// The wildcard entries of an add: five name patterns. "Add" appends the boxes that are not
/// empty, top to bottom, to the target list and closes; "Cancel" closes.
class frmRecurse : public FormDialog
{
    Q_OBJECT
public:
    explicit frmRecurse(QWidget *parent = nullptr);
    ~frmRecurse() override;

    /// The list that "Add" appends to (the Add Files dialog's list of entries).
    void setTargetList(QListWidget *list) { target_ = list; }

    /// The controls, by their names.
    const std::unique_ptr<Ui::frmRecurse> ui;

private:
    void addEntries();

    QPointer<QListWidget> target_;
};
