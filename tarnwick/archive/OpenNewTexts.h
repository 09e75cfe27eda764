#pragma once

#include <QCoreApplication>
#include <QLatin1String>
#include <QString>

// Texts of opening and creating archives, each in one place.
class OpenNewText
{
    Q_DECLARE_TR_FUNCTIONS(OpenNewText)

public:
    static QString openTitle() { return tr("Tarnwick: Open Zip File"); }
    static QString newTitle() { return tr("Tarnwick: New Zip File Name"); }
    static QString zipFiles() { return tr("Zip Files (*.zip)"); }
    static constexpr QLatin1String zipPattern{"*.zip"};
    static QString programs() { return tr("Programs (*.exe)"); }
    static constexpr QLatin1String programPattern{"*.exe"};
    static QString allFiles() { return tr("All Files (*.*)"); }
    static constexpr QLatin1String allPattern{"*.*"};
    static constexpr QLatin1String newFileName{"NewZIP.zip"};
    static QString alreadyExists()
    {
        return tr(" already exists. Do you want to replace the existing file?");
    }
    static QString couldNotReplace() { return tr(" could not be replaced."); }
};
