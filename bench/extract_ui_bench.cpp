// extract_ui_bench ARCHIVE DEST: lists ARCHIVE in an archive window, selects every row and runs
// the Extract command with DEST typed into the destination dialog, as a user would. Prints the
// seconds of the listing and of the extract command, and exits 1 when the command leaves no
// files. Settings go to a private temporary home. Run it on the offscreen platform.
#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: extract_ui_bench ARCHIVE DEST\n");
        return 2;
    }
    const QString archive = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString dest = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();

    MDIForm1 frame;
    frame.show();
    frame.load();
    registerExtractCommands();
    barHoldMs = 0;
    ActiveUnzipOptions.restore = 1; // folders kept, as the driver keeps them

    QElapsedTimer clock;
    clock.start();
    listCommandLineArchive(archive);
    const double listed = clock.nsecsElapsed() / 1e9;
    Form1 *window = archiveWindows[1];
    window->List1->selectAll();

    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&answer, &dest] {
        auto *dialog = qobject_cast<Form3 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        dialog->ui->Text1->setText(dest + QStringLiteral("/*.*"));
        dialog->ui->Command1->click();
    });
    answer.start();
    clock.restart();
    runCommand(*window, QStringLiteral("mnuActionItem"), 1);
    const double extracted = clock.nsecsElapsed() / 1e9;

    std::printf("list %.6f\nextract %.6f\n", listed, extracted);
    return QDir(dest).isEmpty() ? 1 : 0;
}
