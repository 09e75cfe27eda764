#pragma once

#include <QHash>
#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

/// Builds menus whose entries are reachable by name and index: each entry's objectName is the
/// name, with "_" and the index for an element of an array ("mnuFileItem_2").
class MenuBuilder
{
public:
    explicit MenuBuilder(QHash<QString, QAction *> &items) : items_(items) {}

    /// The key under which an entry is kept and its objectName.
    static QString keyOf(const QString &name, int index);

    /// Adds an entry; the caption "-" makes a separator.
    QAction *add(QMenu *menu, const char *name, int index, const QString &caption,
                 const QKeySequence &shortcut = {});
    QAction *addHidden(QMenu *menu, const char *name, int index, const QString &caption);

private:
    QHash<QString, QAction *> &items_;
};
