// Takes the fuzz input as the settings file and reads it the way the programs do at start-up:
// the active options, every section, the numbers and flags, the stored code page and the
// protected passwords.
#include "FuzzSupport.h"
#include "shared/Settings.h"
#include "shared/SettingsKeys.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workDir = nullptr;

using Fuzz::check;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    workDir = Fuzz::workFolder();
    // The store lives under the config folder; this one is ours alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(workDir->path()));
    static QCoreApplication app(*argc, *argv);
    QDir().mkpath(QFileInfo(SettingsStore::filePath()).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(SettingsStore::filePath());
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the store");
        check(f.write(bytes) == bytes.size(), "short write of the store");
    }
    (void)numericValue(QString::fromUtf8(bytes));

    loadActiveOptions();
    (void)storedNameCodePage();
    for (const char *name : {Section::Preferences, Section::ZipOptions, Section::UnZipOptions,
                             Section::Position, Section::RecentFiles, Section::Path}) {
        const QString section = QLatin1String(name);
        for (const auto &[key, value] : readSection(section)) {
            check(SettingsStore::contains(section, key), "a listed key is not there");
            (void)readNumber(section, key);
            (void)readFlag(section, key);
        }
    }
    (void)readProtected(QLatin1String(Section::ZipOptions), QLatin1String(Key::EncryptCode));
    return 0;
}
