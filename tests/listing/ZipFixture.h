#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

/// Archives written by libzip for the listing and window tests.
namespace ZipFixture {

struct Entry
{
    QString name;
    QByteArray data;
    bool stored = false; ///< stored instead of deflated
};

/// Writes `entries` to `path`, each entry dated `when`. False on any failure.
bool write(const QString &path, const QList<Entry> &entries,
           const QDateTime &when = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 10)));

/// Sets the method field of every entry (local and central headers) to `method`.
bool patchMethod(const QString &path, quint16 method);

} // namespace ZipFixture
