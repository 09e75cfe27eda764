#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

/// The toolbar's faces, drawn by the program: 72 x 42 pixels, an icon above its label.
/// `name` is a face name of the toolbar table ("unzipdis", "ZipUp", "ZipDown", "opendis", ...).
/// An unknown name gives a null pixmap.
QPixmap toolbarFace(const QString &name);

/// Every face name, in the table's order (button by button: normal, disabled, hover, pressed).
QStringList toolbarFaceNames();

/// The program icon: two striped blocks with zip pulls (16, 32 and 48 pixel sizes).
QIcon programIcon();

/// The frame's 12 x 12 bottom-panel bitmap (`Image1`).
QPixmap panelBitmap();
