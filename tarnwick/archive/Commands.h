#pragma once

#include <QString>

#include <functional>

class Form1;

/// The behaviour behind a menu entry of the archive windows, by name and index; the window the
/// command came from and the element's index are passed on. Subsystems register theirs once.
using CommandHandler = std::function<void(Form1 &window, int index)>;

/// Registers (or with an empty handler removes) the handler of entry `name` `index`.
void setCommandHandler(const QString &name, int index, CommandHandler handler);

/// Runs the registered handler; false when the entry has none yet.
bool runCommand(Form1 &window, const QString &name, int index);
