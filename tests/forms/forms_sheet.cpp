// Renders every form onto one sheet: forms_sheet OUTPUT.png
#include "FormFactory.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QList<QPixmap> shots;
    for (const QString &name : formNames()) {
        auto form = makeForm(name);
        form->show();
        QApplication::processEvents();
        shots.append(form->grab());
    }
    const int columns = 3, cell = 620;
    int rowHeight = 0;
    for (const QPixmap &shot : shots)
        rowHeight = std::max(rowHeight, shot.height() + 30);
    QPixmap sheet(columns * cell, (int(shots.size()) + columns - 1) / columns * rowHeight);
    sheet.fill(QColor(90, 90, 110));
    QPainter p(&sheet);
    for (int i = 0; i < shots.size(); ++i) {
        const QPoint at((i % columns) * cell + 10, (i / columns) * rowHeight + 24);
        p.setPen(Qt::white);
        p.drawText(at + QPoint(0, -6), formNames()[i]);
        p.drawPixmap(at, shots[i]);
    }
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
