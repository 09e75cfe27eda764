#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const char *const variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_RUNTIME_DIR"};

void pointQSettingsAt(const QString &configDir)
{
    // QSettings keeps the user folder it found first; point it at the current one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir);
}

} // namespace

TempHome::TempHome()
{
    for (const char *name : variables) {
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        saved_.append({QByteArray(name), old});
    }
    if (!dir_.isValid())
        return;
    for (const QString &sub :
         {home(), configDir(), dataDir(), cacheDir(), runtimeDir(),
          trashDir() + QLatin1String("/files"), trashDir() + QLatin1String("/info")})
        QDir().mkpath(sub);
    // The runtime folder must be private, or Qt complains and picks another.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheDir()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    pointQSettingsAt(configDir());
}

TempHome::~TempHome()
{
    for (const auto &[name, old] : saved_) {
        if (old)
            qputenv(name.constData(), *old);
        else
            qunsetenv(name.constData());
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QLatin1String("/.config");
    pointQSettingsAt(config);
}

bool TempHome::isValid() const
{
    return dir_.isValid();
}
QString TempHome::root() const
{
    return dir_.path();
}
QString TempHome::home() const
{
    return dir_.filePath(QStringLiteral("home"));
}
QString TempHome::configDir() const
{
    return dir_.filePath(QStringLiteral("config"));
}
QString TempHome::dataDir() const
{
    return dir_.filePath(QStringLiteral("data"));
}
QString TempHome::cacheDir() const
{
    return dir_.filePath(QStringLiteral("cache"));
}
QString TempHome::runtimeDir() const
{
    return dir_.filePath(QStringLiteral("runtime"));
}
QString TempHome::trashDir() const
{
    return dataDir() + QLatin1String("/Trash");
}
