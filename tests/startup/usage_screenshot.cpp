// Draws the README's usage picture (docs/tarnwick-usage.png): the frame listing an archive
// beside the help window at the Open topic. Needs a real display (xvfb-run):
//   usage_screenshot OUTPUT.png
#include "ZipFixture.h"

#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    // A settings store of its own, holding the frame's place, so the user's is never touched.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    for (const auto &[key, value] :
         {std::pair{"Height", "6900"}, {"Width", "10500"}, {"Left", "300"}, {"Top", "300"}})
        writeSetting("Position", key, value);
    const QString archive = dir.filePath("project-notes.zip");
    QList<ZipFixture::Entry> entries;
    for (const char *name : {"README.txt", "plan/2024-schedule.txt", "plan/budget.csv",
                             "minutes/kick-off.txt", "minutes/review.txt", "logo.png"}) {
        QByteArray text;
        for (int i = 0; i < 400; ++i)
            text += QByteArray(name) + " line " + QByteArray::number(i * 37 % 101) + "\n";
        entries.append({name, text, QByteArray(name).endsWith(".png")});
    }
    if (!ZipFixture::write(archive, entries, QDateTime(QDate(2024, 5, 17), QTime(9, 41))))
        return 1;

    registerStartUpCommands();
    setHelpProgramFolder(QStringLiteral(TARNWICK_PROGRAM_FOLDER));
    startFrame(archive);
    HelpWindow *help = showHelp(helpTopicUrl(38));
    help->setGeometry(740, 20, 440, 460);
    QTimer::singleShot(500, [&] {
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, 10, 10, 1180, 480).toImage();
        shot.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            .save(QString::fromLocal8Bit(argv[1]), "PNG", 0);
        app.quit();
    });
    return app.exec();
}
