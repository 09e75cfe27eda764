#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;

/// The question icon of the extract-everything question: a white speech bubble holding a blue
/// question mark, at 16 x 16 and 32 x 32 pixels. Needs a QGuiApplication.
QIcon questionIcon();

/// The comment editor's tool-button faces, 23 x 22 pixels: "CutUp", "CutDn", "CopyUp",
/// "CopyDn", "pasteup", "pastedn" (raised and pressed). An unknown name gives a null pixmap.
QPixmap commentFace(const QString &name);
QStringList commentFaceNames();

/// The splash window's ground: a pale field inside a raised edge, filling `area`.
void paintSplashGround(QPainter &painter, const QRect &area);
