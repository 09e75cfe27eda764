#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

/// Icon names in the hicolor theme: the program (apps) and a ZIP archive (mimetypes).
inline const QString programIconName = QStringLiteral("tarnwick");
inline const QString archiveIconName = QStringLiteral("tarnwick-archive");

/// The program icon at 16, 32, 48, 64, 128 and 256 pixels, from the PNGs embedded in the
/// programs (rendered from the same drawing the theme installs).
QIcon programIcon();

/// A ZIP archive's icon (the document type the association names), at the same sizes.
QIcon archiveIcon();

/// The embedded PNG of `name` (programIconName or archiveIconName) at `size` pixels, or a
/// null image for a size or name not embedded.
QImage embeddedIcon(const QString &name, int size);

/// Makes the program icon every window's icon; each program calls it once at its start.
void useProgramIcon();
