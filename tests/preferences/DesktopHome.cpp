/*
 * Sets up a private desktop environment and the means to watch programs being started in it. The
 * constructor saves and clears the session variables, then points the system folders at a tree of
 * its own that links to the real MIME types; the destructor puts the variables back. A launch is
 * followed through a file: writeRecorder() makes a shell script, gio() can cause it to run, and
 * waitForRecord() reads what it wrote.
 */
#include "DesktopHome.h"

#include "ArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
const char *const sessionVariables[] = {"XDG_CURRENT_DESKTOP",     "XDG_SESSION_DESKTOP",
                                        "DESKTOP_SESSION",         "KDE_FULL_SESSION",
                                        "KDE_SESSION_VERSION",     "GNOME_DESKTOP_SESSION_ID",
                                        "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX",
                                        "XDG_DATA_DIRS",           "XDG_CONFIG_DIRS"};
} // namespace

DesktopHome::DesktopHome()
{
    // Located before the data folders are replaced.
    const QString types =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                               QStandardPaths::LocateDirectory);
    for (const char *name : sessionVariables) {
        // Stays empty for a variable that was not set, so the destructor can unset it again
        // instead of leaving it set to nothing.
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        saved_.append({QByteArray(name), old});
        qunsetenv(name);
    }
    // Every variable has been saved by now, so the early returns leave an object that is not valid
    // but still restores them all.
    if (!home_.isValid() || !system_.isValid() || types.isEmpty())
        return;
    const QString data = system_.filePath(QStringLiteral("data"));
    const QString config = system_.filePath(QStringLiteral("config"));
    if (!QDir().mkpath(data) || !QDir().mkpath(config) ||
        !QFile::link(types, data + QStringLiteral("/mime")))
        return;
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config));
    valid_ = true;
}

// This body runs before the members are destroyed, so the variables are back before the folders
// they named are deleted.
DesktopHome::~DesktopHome()
{
    for (const auto &[name, old] : saved_) {
        if (old)
            qputenv(name.constData(), *old);
        else
            qunsetenv(name.constData());
    }
}

QString DesktopHome::xdgDefault() const
{
    const auto result = ArchiveBuilder::run(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/zip")});
    return QString::fromLocal8Bit(result.output).trimmed();
}

std::optional<QString> DesktopHome::gio(const QStringList &arguments) const
{
    // Into a file: a program gio starts keeps its output, and a pipe closed behind it would
    // end that program at its first message.
    const QString output = system_.filePath(QStringLiteral("gio-output"));
    QProcess gio;
    gio.setProcessChannelMode(QProcess::MergedChannels);
    gio.setStandardOutputFile(output);
    gio.start(QStringLiteral("gio"), arguments);
    // A false result also covers a gio that could not be started.
    if (!gio.waitForFinished(60000) || gio.exitStatus() != QProcess::NormalExit ||
        gio.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(ArchiveBuilder::readFile(output));
}

bool DesktopHome::writeRecorder(const QString &folder, const QString &name) const
{
    if (!QDir().mkpath(folder))
        return false;
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The lines go to a .part file that mv then renames, so the record appears complete or not at
    // all. Name and path stand in single quotes and must not contain one. Started as spillhere
    // with /a.zip, it writes the two lines spillhere and /a.zip.
    f.write("#!/bin/sh\n{ printf '%s\\n' '" + name.toUtf8() + "'; printf '%s\\n' \"$@\"; } > '" +
            QFile::encodeName(recordPath()) + ".part' && mv '" + QFile::encodeName(recordPath()) +
            ".part' '" + QFile::encodeName(recordPath()) + "'\n");
    f.close();
    return f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QStringList DesktopHome::waitForRecord() const
{
    QFile record(recordPath());
    for (int i = 0; i < 100 && !record.exists(); ++i)
        QTest::qWait(50);
    QString text = QString::fromUtf8(ArchiveBuilder::readFile(recordPath()));
    // Takes off just the newline that ends the last line; an empty last argument still yields an
    // empty string in the list.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
