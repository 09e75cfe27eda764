#include "platform/SettingsStore.h"

#include "platform/ProgramName.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A fresh QSettings on the path of the current environment each time: nothing is cached, so a
// changed config folder (a test's temporary home) is picked up at once.
QSettings openStore()
{
    return QSettings(SettingsStore::filePath(), QSettings::IniFormat);
}

QString findName(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QString toText(const QVariant &value)
{
    // A hand-edited value with an unquoted comma comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

} // namespace

namespace SettingsStore {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(ProgramName) + QLatin1Char('/') +
           QLatin1String(ProgramName) + QLatin1String(".ini");
}

bool contains(const QString &section, const QString &key)
{
    QSettings store = openStore();
    const QString group = findName(store.childGroups(), section);
    if (group.isEmpty())
        return false;
    store.beginGroup(group);
    return !findName(store.childKeys(), key).isEmpty();
}

QString value(const QString &section, const QString &key)
{
    QSettings store = openStore();
    const QString group = findName(store.childGroups(), section);
    if (group.isEmpty())
        return {};
    store.beginGroup(group);
    const QString name = findName(store.childKeys(), key);
    return name.isEmpty() ? QString() : toText(store.value(name));
}

bool setValue(const QString &section, const QString &key, const QString &text)
{
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QSettings store = openStore();
    QString group = findName(store.childGroups(), section);
    if (group.isEmpty())
        group = section;
    store.beginGroup(group);
    QString name = findName(store.childKeys(), key);
    if (name.isEmpty())
        name = key;
    store.setValue(name, text);
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

bool remove(const QString &section, const QString &key)
{
    QSettings store = openStore();
    const QString group = findName(store.childGroups(), section);
    if (group.isEmpty())
        return true;
    store.beginGroup(group);
    const QString name = findName(store.childKeys(), key);
    if (name.isEmpty())
        return true;
    store.remove(name);
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

QList<QPair<QString, QString>> section(const QString &section)
{
    QList<QPair<QString, QString>> pairs;
    QSettings store = openStore();
    const QString group = findName(store.childGroups(), section);
    if (group.isEmpty())
        return pairs;
    store.beginGroup(group);
    for (const QString &name : store.childKeys()) {
        // A hand-edited "=value" line has no name any reader could ask for.
        if (!name.isEmpty())
            pairs.append({name, toText(store.value(name))});
    }
    return pairs;
}

} // namespace SettingsStore
