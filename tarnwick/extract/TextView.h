#pragma once

#include <QString>

class QWidget;

/// Shows a file's bytes as text in a read-only window of our own, which never runs anything:
/// the quick view of a program file. The window deletes itself when closed; it is returned
/// for tests. Null when the file cannot be read.
QWidget *showAsText(const QString &file);
