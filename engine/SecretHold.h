#pragma once

#include <QByteArray>
#include <QString>

/// Passwords held in memory: while any holder holds one, the process is not dumpable, so no core
/// dump carries it and no other process of the user may attach and read it. The flag is given
/// back when the last holder lets go.
namespace SecretHold {

/// Notes whether `holder` holds a secret now.
void set(const void *holder, bool holding);

/// The process's dumpable flag as the system has it.
bool processDumpable();

/// Overwrites the bytes before letting them go. Other copies of shared data are left as they
/// are (this one is detached first), never wiped under their holders.
void wipe(QByteArray &bytes);
void wipe(QString &text);

} // namespace SecretHold
