#pragma once

#include <QString>

#include <functional>

/// Opens a folder in the file manager; false when it could not be.
using FolderOpener = std::function<bool(const QString &folder)>;

/// Replaces the desktop's opener (tests script one); an empty opener restores it.
void setFolderOpener(FolderOpener opener);

/// After an extraction the user started: asks whether to open `folder` (No by default) and, on
/// Yes, opens it, saying so when it could not be. Nothing is asked for a folder that is not
/// there.
void offerToOpenFolder(const QString &folder);
