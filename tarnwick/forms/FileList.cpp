#include "tarnwick/forms/FileList.h"

#include <QDir>

FileList::FileList(QWidget *parent) : QListWidget(parent), path_(QDir::currentPath())
{
    setUniformItemSizes(true);
    refresh();
}

void FileList::setPath(const QString &path)
{
    path_ = QDir::cleanPath(QDir(path).absolutePath());
    refresh();
}

void FileList::setPattern(const QString &pattern)
{
    pattern_ = pattern;
    refresh();
}

void FileList::setShowHidden(bool show)
{
    showHidden_ = show;
    refresh();
}

void FileList::refresh()
{
    QStringList filters;
    for (const QString &part : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        // "*.*" meant every file, with or without an extension.
        filters.append(p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    QDir::Filters which = QDir::Files;
    if (showHidden_)
        which |= QDir::Hidden | QDir::System;
    const QStringList names = QDir(path_).entryList(filters, which, QDir::Name | QDir::IgnoreCase);
    clear();
    addItems(names);
}
