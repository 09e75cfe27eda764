// Draws the frame with two archive windows into a PNG (docs/tarnwick-frame.png):
//   window_screenshot OUTPUT.png
#include "ZipFixture.h"

#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

// Writes two sample zip archives into a temporary directory, opens each in its own window inside
// the frame, and saves a picture of the result to the path in the first argument. The windows are
// set up before the event loop starts; two single-shot timers then do the rest, the first posing
// the pointer and the second grabbing the frame and quitting. The exit code is 2 without an
// argument and 1 when an archive cannot be written.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // Removed with its contents when main returns, so the archives exist for as long as the event
    // loop runs.
    QTemporaryDir dir;
    const QDateTime when(QDate(2024, 5, 17), QTime(9, 41));
    const QString photos = dir.filePath("holiday-photos.zip");
    const QString sources = dir.filePath("project-sources.zip");
    QList<ZipFixture::Entry> pictures;
    for (const char *name : {"DSC_0142.JPG", "DSC_0143.JPG", "DSC_0150.JPG", "beach/sunset.jpg",
                             "beach/pier_at_night_long_exposure.jpg", "notes.txt"}) {
        // The name's length sets both size and pattern: "DSC_0142.JPG" has 12 characters, giving
        // 40000 + 12 * 997 = 51964 bytes, with every third byte overwritten.
        QByteArray data(40000 + qstrlen(name) * 997, 'x');
        for (int i = 0; i < data.size(); i += 3)
            data[i] = char(i * 7 + qstrlen(name));
        pictures.append({name, data, QByteArray(name).endsWith("JPG")});
    }
    QList<ZipFixture::Entry> code;
    for (const char *name : {"src/main.cpp", "src/window.cpp", "src/window.h", "README.md",
                             "CMakeLists.txt", "tests/test_window.cpp", "docs/manual.txt"}) {
        QByteArray text;
        for (int i = 0; i < 300; ++i)
            text += QByteArray("line of ") + name + " number " + QByteArray::number(i) + "\n";
        code.append({name, text});
    }
    if (!ZipFixture::write(photos, pictures, when) || !ZipFixture::write(sources, code, when))
        return 1;

    auto *frame = new MDIForm1;
    frame->resize(960, 640);
    frame->show();
    frame->load();
    listCommandLineArchive(photos);
    Form1 *second = newArchiveWindow();
    second->setArchivePath(sources);
    listArchive(*second);
    second->ButtonEnable();
    second->menuItem("mnuWindowItem", 1)->trigger();
    second->List1->setRowSelected(1, true);
    second->List1->setRowSelected(2, true);
    // The pointer resting on Extract: lit face and its help text in the bottom panel.
    QTimer::singleShot(100, [second] {
        QWidget *extract = second->toolButton(5);
        // setPos takes screen coordinates, hence the mapping from the button's own.
        QCursor::setPos(extract->mapToGlobal(extract->rect().center()));
        second->timerTick();
    });
    // Fires 200 ms after the pointer timer, leaving the event loop time to repaint. Capturing by
    // reference works because main's locals outlive exec().
    QTimer::singleShot(300, [&] {
        // Few colours: an indexed image keeps the file small.
        const QImage shot = frame->grab().toImage().convertToFormat(
            QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        // For PNG, quality 0 asks Qt for the strongest compression; no pixels are lost by it.
        shot.save(QString::fromLocal8Bit(argv[1]), "PNG", 0);
        app.quit();
    });
    return app.exec();
}
