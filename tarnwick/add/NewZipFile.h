#pragma once

#include <QString>

#include <optional>

class Form1;

/// The name New Zip File asked for, and whether an existing file there is to give way.
struct NewArchiveName
{
    QString path;
    bool replacing = false;
};

/// Asks for the name of an archive to create, offering to replace an existing file; nothing
/// when the user cancels or names a folder. `window` is the archive window it came from.
std::optional<NewArchiveName> askNewArchiveName(Form1 &window);

/// New Zip File: asks for the name of the archive to create (offering to replace an existing
/// file), then hands it to the Add Files dialog. `window` is the archive window it came from.
void newZipFile(Form1 &window);
