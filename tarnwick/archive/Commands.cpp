#include "tarnwick/archive/Commands.h"

#include <QHash>

namespace {
QHash<QString, CommandHandler> &handlers()
{
    static QHash<QString, CommandHandler> table;
    return table;
}

QString keyOf(const QString &name, int index)
{
    return name + QLatin1Char('_') + QString::number(index);
}
} // namespace

void setCommandHandler(const QString &name, int index, CommandHandler handler)
{
    if (handler)
        handlers().insert(keyOf(name, index), std::move(handler));
    else
        handlers().remove(keyOf(name, index));
}

bool runCommand(Form1 &window, const QString &name, int index)
{
    const auto found = handlers().constFind(keyOf(name, index));
    if (found == handlers().constEnd())
        return false;
    // A copy: the handler may replace itself.
    const CommandHandler handler = *found;
    handler(window, index);
    return true;
}
