#pragma once

#include <QCoreApplication>
#include <QString>

/// The texts the three programs print for --help and --version. %1 is the program's command
/// name in each.
class CommandLineText
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineText)

public:
    static QString tarnwickUsage()
    {
        return tr("%1 [ARCHIVE]\n"
                  "Shows the entries of the ZIP archive ARCHIVE in a window, where they can be\n"
                  "extracted, added to, deleted and tested; when the program is already running,\n"
                  "ARCHIVE opens in its window instead. All arguments together, joined by\n"
                  "blanks, are the archive's path.\n");
    }
    static QString spillToUsage()
    {
        return tr("%1 ARCHIVE\n"
                  "Extracts every entry of the ZIP archive ARCHIVE into a folder picked in a\n"
                  "folder dialog, showing the progress in a small window. All arguments\n"
                  "together, joined by blanks, are the archive's path.\n");
    }
    static QString spillHereUsage()
    {
        return tr("%1 ARCHIVE\n"
                  "Extracts every entry of the ZIP archive ARCHIVE into the folder that holds\n"
                  "it, showing the progress in a small window. All arguments together, joined\n"
                  "by blanks, are the archive's path.\n");
    }
    /// After each usage paragraph.
    static QString options()
    {
        return tr("\n"
                  "  --help     print this text and end\n"
                  "  --version  print the version and end\n");
    }
};
