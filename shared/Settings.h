#pragma once

#include "shared/OptionRecords.h"
#include "shared/ProgramState.h"
#include "shared/SettingsKeys.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <optional>

/// The stored value, or the empty text when the key does not exist. Names are case-blind.
QString readSetting(const QString &section, const QString &key);
/// Creates or replaces the value (flushed to disk). False when the store could not be written.
bool writeSetting(const QString &section, const QString &key, const QString &text);
/// Removes the key; false when the store could not be written.
bool removeSetting(const QString &section, const QString &key);
/// The section's (key, value) pairs, keys sorted by name; empty when the section is missing.
QList<QPair<QString, QString>> readSection(const QString &section);

/// Numeric reading of a stored text: leading blanks (spaces, tabs) are skipped, then the longest
/// leading decimal number (optional sign, digits, optional fraction) is taken and rounded to the
/// nearest integer, ties to even. Empty or non-numeric text gives 0. A result outside the 16-bit
/// signed range gives nullopt ("no value").
std::optional<qint16> numericValue(const QString &text);
/// numericValue of a stored value.
std::optional<qint16> readNumber(const QString &section, const QString &key);
/// readNumber, with a value that does not fit 16 bits read as 0.
qint16 readFlag(const QString &section, const QString &key);

/// The clear text of a stored password. A value stored in clear (by an earlier version) is
/// returned as it stands and re-stored protected at once (emptied when it cannot be protected);
/// a damaged one, or any when the key file is not to be trusted, gives the empty text.
QString readProtected(const QString &section, const QString &key);
/// Stores the text protected; the clear text never reaches the store. On failure the value is
/// emptied (never left in clear, never left at its old text) and false is returned.
bool writeProtected(const QString &section, const QString &key, const QString &text);

/// The stored code page of names without the UTF-8 flag; Automatic when none is stored or the
/// stored one is not offered.
int storedNameCodePage();

/// The stored "Workers" count, read numerically; 0 (automatic) when none is stored or it is not
/// a count from 1 to WorkerCount::largest.
int storedWorkerCount();
/// Makes the stored count the choice of every control of this process.
void applyStoredWorkerCount();

/// Fills ActiveZipOptions (all but zipAction, which is left alone) from "ZipOptions" and
/// ActiveUnzipOptions from "UnZipOptions", first writing "1" to an empty "Restore"; applies the
/// stored worker count.
void loadActiveOptions();
