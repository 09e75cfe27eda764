#pragma once

#include <QStringList>

#include <functional>

class Form1;
class QMimeData;
class QWidget;

/// What a drop of local files and folders on an archive window does with their paths.
using DropHandler = std::function<void(Form1 &window, const QStringList &paths)>;
/// The data a drag of the window's selected rows carries out; nullptr: nothing to drag.
using DragOutBuilder = std::function<QMimeData *(Form1 &window)>;

/// Set once by the subsystems that add and extract; an empty one turns that direction off.
void setDropHandler(DropHandler handler);
void setDragOutBuilder(DragOutBuilder builder);

/// Lets `window`'s list take drops of local files and folders and drag its selected rows out.
void enableArchiveDrop(Form1 &window);

/// Lets `area` (the frame's window area) take archive files dropped on it and open each.
void enableFrameDrop(QWidget &area);

/// The local paths among the data's URLs, in order; empty when it carries none.
QStringList droppedPaths(const QMimeData *data);
