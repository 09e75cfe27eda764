#pragma once

#include <QString>
#include <QStringList>

class QMimeType;

/// A viewer program and the arguments that come before the file.
struct ViewerCommand
{
    QString program;
    QStringList arguments;
};

/// The viewer of the "Viewer" setting: a text naming an existing file is that program alone;
/// any other text is split into a program and its arguments as a command line is (quotes group
/// words). An empty setting gives the platform's quick viewer (the desktop opener on Linux).
ViewerCommand viewerCommand(const QString &setting);

/// Starts the viewer on `file`, which is always one argument of its own; no shell is involved
/// and nothing waits for the viewer, which may outlive the program. A viewer that cannot be
/// started, or that later ends with an error (the desktop opener finding no application), is
/// reported in a message naming it or the file, with its reason. False when it was not started.
bool startViewer(const ViewerCommand &viewer, const QString &file);

/// True when the viewer is the desktop opener, which hands a file to the application of its
/// type and so may run a program.
bool isDesktopOpener(const ViewerCommand &viewer);

/// True when `type` is, or inherits from, a type the desktop runs (executables, shared
/// libraries, scripts, Java archives, AppImages, desktop entries, Windows programs).
bool isProgramType(const QMimeType &type);

/// True when `path` is a program the desktop would run rather than show: a name ending in
/// "exe" or in .com, .bat, .cmd or .msi (any letter case), a file with an execute bit, a file
/// whose MIME type by name or by content is a program type, or one that starts with an
/// executable header (ELF, "MZ", "#!").
bool isProgramFile(const QString &path);

/// True when the desktop has an application for the file's type (the user's and the system's
/// MIME defaults and associations, the type's parent types included).
bool hasAssociatedApplication(const QString &path);

/// Opens `file` with the desktop's application for its type. False when the file's type has
/// none or the opener could not be started; an opener that ends with an error is reported.
bool openWithAssociatedApplication(const QString &file);
