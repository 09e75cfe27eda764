#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts of the printed listing and of its messages.
class PrintText
{
    Q_DECLARE_TR_FUNCTIONS(PrintText)

public:
    /// The heading starts with this; blanks and today's date follow.
    static QString headingTitle() { return tr("Tarnwick V2.6"); }
    static QString noDefaultPrinter()
    {
        return tr("There is no default printer set up, so the listing cannot be printed.\n"
                  "Set up a printer and try again.");
    }
    static QString printFailed()
    {
        return tr("The listing could not be printed.\n"
                  "Check that the printer is ready and try again.");
    }
};
