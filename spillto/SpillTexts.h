#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts of the extract programs' window that the user sees.
class SpillText
{
    Q_DECLARE_TR_FUNCTIONS(SpillText)

public:
    static QString cancelButton() { return tr("Cancel"); }
};
