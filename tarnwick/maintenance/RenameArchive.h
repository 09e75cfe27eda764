#pragma once

#include <QString>

class Form1;

/// The name the rename dialog's choice stands for: a name without an extension gets ".zip",
/// as the dialog's default extension gives it.
QString withDefaultExtension(const QString &chosen);

/// "&Rename Zip File": asks for the new name of `window`'s archive, refuses one that exists,
/// renames the file and shows the archive under its new name.
void renameArchive(Form1 &window);
