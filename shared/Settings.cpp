#include "shared/Settings.h"

#include "engine/NameCodePage.h"
#include "engine/SecretHold.h"
#include "engine/WorkerCount.h"
#include "platform/DataProtection.h"
#include "platform/SettingsStore.h"
#include "shared/VolumeSize.h"

#include <cmath>
#include <limits>

QString readSetting(const QString &section, const QString &key)
{
    return SettingsStore::value(section, key);
}

bool writeSetting(const QString &section, const QString &key, const QString &text)
{
    return SettingsStore::setValue(section, key, text);
}

bool removeSetting(const QString &section, const QString &key)
{
    return SettingsStore::remove(section, key);
}

QList<QPair<QString, QString>> readSection(const QString &section)
{
    return SettingsStore::section(section);
}

std::optional<qint16> numericValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;

    QString number;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += text.at(i++);
    const auto isDigit = [&](qsizetype at) {
        return at < n && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
    };
    bool digits = false;
    while (isDigit(i)) {
        number += text.at(i++);
        digits = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.') && (digits || isDigit(i + 1))) {
        number += QLatin1Char('.');
        ++i;
        while (isDigit(i)) {
            number += text.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return qint16(0);

    // Ties go to the even integer (the default rounding mode). toDouble ignores the locale.
    const double rounded = std::nearbyint(number.toDouble());
    if (!(rounded >= std::numeric_limits<qint16>::min() &&
          rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return qint16(rounded);
}

std::optional<qint16> readNumber(const QString &section, const QString &key)
{
    return numericValue(readSetting(section, key));
}

qint16 readFlag(const QString &section, const QString &key)
{
    return readNumber(section, key).value_or(0);
}

QString readProtected(const QString &section, const QString &key)
{
    const QString stored = readSetting(section, key);
    if (stored.isEmpty())
        return {};
    const DataProtection::Unprotected result = DataProtection::unprotect(stored);
    switch (result.status) {
    case DataProtection::Status::Ok:
        return result.text;
    case DataProtection::Status::NotProtected: {
        // Left in clear by an earlier version: use it, and take it out of clear text now. When
        // it cannot be protected (no key, or a key file that is not to be trusted) it does not
        // stay in clear either: it serves this once and goes.
        const QString sealed = DataProtection::protect(stored);
        writeSetting(section, key, sealed);
        return stored;
    }
    case DataProtection::Status::Damaged:
        break;
    }
    return {};
}

bool writeProtected(const QString &section, const QString &key, const QString &text)
{
    if (text.isEmpty())
        return writeSetting(section, key, QString());
    const QString sealed = DataProtection::protect(text);
    if (sealed.isEmpty()) {
        writeSetting(section, key, QString());
        return false;
    }
    return writeSetting(section, key, sealed);
}

int storedNameCodePage()
{
    const int codePage =
        readFlag(QLatin1String(Section::UnZipOptions), QLatin1String(Key::NameCodePage));
    return NameCodePage::isKnown(codePage) ? codePage : NameCodePage::Automatic;
}

int storedWorkerCount()
{
    const std::optional<qint16> count =
        readNumber(QLatin1String(Section::Preferences), Key::Workers);
    return count && *count >= 1 && *count <= WorkerCount::largest ? *count : 0;
}

void applyStoredWorkerCount()
{
    WorkerCount::setPreferred(storedWorkerCount());
}

void loadActiveOptions()
{
    const QString zip = QLatin1String(Section::ZipOptions);
    ZipOptions &z = ActiveZipOptions;
    z.deleteSources = readFlag(zip, Key::Delete);
    z.encrypt = readFlag(zip, Key::Encrypt);
    z.encryptMethod = readFlag(zip, Key::EncryptMethod) == 1 ? 1 : 0;
    z.multipleDisks = readFlag(zip, Key::Multiple);
    z.volumeSize = VolumeSize::parse(readSetting(zip, Key::VolumeSize)).value_or(0);
    z.recurseFolders = readFlag(zip, Key::Recurse);
    z.storeFolderNames = readFlag(zip, Key::Store);
    z.addComment = readFlag(zip, Key::Comment);
    z.useTempPath = readFlag(zip, Key::TempFlag);
    z.compressionLevel = readSetting(zip, Key::Compression).isEmpty()
                             ? DefaultCompressionLevel
                             : readFlag(zip, Key::Compression);
    z.shortenNames = readFlag(zip, Key::Shorten);
    z.commentText = readSetting(zip, Key::CommentText);
    SecretHold::wipe(z.password);
    z.password = readProtected(zip, Key::EncryptCode);
    z.tempPath = readSetting(zip, Key::TempPath);

    const QString unzip = QLatin1String(Section::UnZipOptions);
    if (readSetting(unzip, Key::Restore).isEmpty())
        writeSetting(unzip, Key::Restore, QStringLiteral("1"));
    UnzipOptions &u = ActiveUnzipOptions;
    u.restore = readFlag(unzip, Key::Restore);
    u.decrypt = readFlag(unzip, Key::Decrypt);
    SecretHold::wipe(u.password);
    u.password = readProtected(unzip, Key::DecryptCode);
    notePasswordsHeld();
    u.update = readFlag(unzip, Key::Update);
    u.askReplace = readFlag(unzip, Key::AskReplace);
    u.nameCodePage = storedNameCodePage();
    applyStoredWorkerCount();
}
