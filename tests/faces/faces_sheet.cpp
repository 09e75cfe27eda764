// Draws the contact sheet of the program's drawings (docs/faces.png), to look them over.
#include "shared/ProgramIcon.h"
#include "tarnwick/resources/ToolbarFaces.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QPixmap atDeviceSize(QPixmap pixmap)
{
    pixmap.setDevicePixelRatio(1.0);
    return pixmap;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: faces_sheet OUTPUT.png\n");
        return 2;
    }
    const QStringList names = toolbarFaceNames();
    const int margin = 16, cellW1 = 84, cellW2 = 156, rowH = 108, caption = 14;
    const int columns = 4;
    const int width = 2 * margin + columns * cellW1 + 24 + columns * cellW2;
    const int height = 2 * margin + 8 * rowH + 150;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(168, 168, 168));
    QPainter p(&sheet);
    QFont small;
    small.setPixelSize(10);
    p.setFont(small);

    // Rows are the buttons; New and Open have no disabled face, so their second column is empty.
    int index = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (row < 2 && column == 1)
                continue;
            const QString name = names.value(index++);
            const int y = margin + row * rowH;
            const int x1 = margin + column * cellW1;
            const int x2 = margin + columns * cellW1 + 24 + column * cellW2;
            p.drawPixmap(x1, y + 42, toolbarFace(name, 1.0));
            p.drawPixmap(x2, y, atDeviceSize(toolbarFace(name, 2.0)));
            p.setPen(Qt::black);
            p.drawText(x1, y + 84 + caption, name);
            p.drawText(x2, y + 84 + caption, name + QLatin1String(" @2x"));
        }
    }

    int x = margin;
    const int iconY = margin + 8 * rowH + 10;
    const QIcon icon = programIcon();
    for (int size : {16, 32, 48, 64, 96}) {
        p.drawPixmap(x, iconY + 96 - size, icon.pixmap(QSize(size, size), 1.0));
        p.drawText(x, iconY + 96 + caption, QString::number(size));
        x += size + 24;
    }
    p.drawPixmap(x, iconY + 96 - 12, atDeviceSize(panelBitmap(1.0)));
    p.drawPixmap(x + 24, iconY + 96 - 24, atDeviceSize(panelBitmap(2.0)));
    p.drawText(x, iconY + 96 + caption, QStringLiteral("panel 1x, 2x"));
    p.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
