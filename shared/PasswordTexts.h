#pragma once

#include <QCoreApplication>
#include <QString>

class PasswordText
{
    Q_DECLARE_TR_FUNCTIONS(PasswordText)

public:
    /// The password question: %1 the entry.
    static QString question() { return tr("\"%1\" is encrypted. Enter its password:"); }
    static QString forAll() { return tr("Use for every entry of this archive"); }
    static QString skip() { return tr("&Skip"); }
    /// The notice at the end of a run that left entries out: %1 their names, one a line.
    static QString skipped() { return tr("These entries were skipped:\n%1"); }
};
