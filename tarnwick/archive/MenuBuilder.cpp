#include "tarnwick/archive/MenuBuilder.h"

#include <QAction>
#include <QMenu>

QString MenuBuilder::keyOf(const QString &name, int index)
{
    return index < 0 ? name : name + QLatin1Char('_') + QString::number(index);
}

QAction *MenuBuilder::add(QMenu *menu, const char *name, int index, const QString &caption,
                          const QKeySequence &shortcut)
{
    QAction *action =
        caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(keyOf(QString::fromLatin1(name), index));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    items_.insert(action->objectName(), action);
    return action;
}

QAction *MenuBuilder::addHidden(QMenu *menu, const char *name, int index, const QString &caption)
{
    QAction *action = add(menu, name, index, caption);
    action->setVisible(false);
    return action;
}
