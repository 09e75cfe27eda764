#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

/// The toolbar's faces, drawn by the program: 72 x 42 pixels, an icon above its label.
/// `name` is a face name of the toolbar table ("unzipdis", "ZipUp", "ZipDown", "opendis", ...).
/// An unknown name gives a null pixmap. The button art (edges included) fills the left 71
/// columns, so a 71-pixel tool button shows the whole face. `devicePixelRatio` 0 means the
/// screen's; the pixmap carries the ratio it was drawn for. Needs a QGuiApplication.
QPixmap toolbarFace(const QString &name, qreal devicePixelRatio = 0);

/// Every face name, in the table's order (button by button: normal, disabled, hover, pressed).
QStringList toolbarFaceNames();

/// The frame's 12 x 12 bottom-panel bitmap (`Image1`), drawn for `devicePixelRatio`
/// (0 means the screen's).
QPixmap panelBitmap(qreal devicePixelRatio = 0);
