#pragma once

#include "TempHome.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

/// A TempHome that the desktop's own tools (xdg-mime, gio) also read as the whole desktop:
/// system data folders that hold only the MIME types, no system config folders, and no desktop
/// session named, so every client takes the generic freedesktop rules. Restored when it goes.
class DesktopHome
{
public:
    DesktopHome();
    ~DesktopHome();
    DesktopHome(const DesktopHome &) = delete;
    DesktopHome &operator=(const DesktopHome &) = delete;

    bool isValid() const { return valid_; }
    const TempHome &home() const { return home_; }
    QString applications() const { return home_.dataDir() + QStringLiteral("/applications"); }
    QString mimeappsList() const { return home_.configDir() + QStringLiteral("/mimeapps.list"); }

    /// What `xdg-mime query default application/zip` prints, trimmed.
    QString xdgDefault() const;
    /// Runs gio with `arguments`; its output, or nullopt when it failed.
    std::optional<QString> gio(const QStringList &arguments) const;

    /// A stand-in program `name` in `folder` that appends its name and then each argument, one
    /// a line, to recordPath().
    bool writeRecorder(const QString &folder, const QString &name) const;
    QString recordPath() const { return system_.filePath(QStringLiteral("record")); }
    /// The recorded lines, once the record exists (waits up to five seconds).
    QStringList waitForRecord() const;

private:
    TempHome home_;
    QTemporaryDir system_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
    bool valid_ = false;
};
