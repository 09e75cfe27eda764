#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts of the frame that the user sees.
class FrameText
{
    Q_DECLARE_TR_FUNCTIONS(FrameText)

public:
    static QString cancelButton() { return tr("Cancel"); }
    static QString stopRunningAction()
    {
        return tr("An action is still running.\nDo you want to stop it?");
    }
    /// The status line while a run goes on: %1 the entry, %2 the time left.
    static QString entryAndTimeLeft() { return tr("%1 (%2)"); }
    static QString underAMinuteLeft() { return tr("Less than 1 min left"); }
    /// %1 minutes.
    static QString minutesLeft() { return tr("About %1 min left"); }
    /// %1 hours, %2 minutes.
    static QString hoursLeft() { return tr("About %1 h %2 min left"); }
    /// The help window without its pages: %1 the installed folder, %2 the build's.
    static QString helpPagesMissing()
    {
        return tr("The help pages cannot be found. Tarnwick looks for them in %1 and in %2.");
    }
};
