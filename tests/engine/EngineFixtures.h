#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// Fixtures for the unzip control's tests, made by the test itself.
namespace EngineFixtures {

/// Runs a Python script (python3 -c) with arguments; true when it exited 0.
bool python(const QString &script, const QStringList &arguments);

/// Sets the modification time of a file or folder.
bool setTime(const QString &path, const QDateTime &when);

/// Flips one byte of a file in place.
bool flipByte(const QString &path, qint64 offset);

/// Cuts a file down to `size` bytes.
bool truncateTo(const QString &path, qint64 size);

} // namespace EngineFixtures
