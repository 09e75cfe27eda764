#pragma once

#include <QLatin1String>
#include <QString>

// Texts of the add workflow that the user sees, each in one place.
namespace AddText {
inline constexpr QLatin1String noFilesSelected("No files selected!");

/// Asked while adding, when a chosen file or folder cannot be read (a link to nothing, say).
inline QString leaveOutQuestion(const QString &path)
{
    return QStringLiteral("%1 cannot be read: it is missing, a link to nothing, or you may not "
                          "read it.\n\nLeave it out and add the other files?")
        .arg(path);
}
} // namespace AddText
