// Opening a large archive in an archive window against `unzip -l`, and sorting its rows:
//   listing_bench [ENTRIES [ROUNDS]]   (defaults 200000 and 3; run with QT_QPA_PLATFORM=offscreen)
//   listing_bench --archive PATH [ROUNDS]   opens PATH instead and runs no unzip -l (bench/run_all
//                                           times it against its own runs of the peers)
// Each round runs `unzip -l`, opens the archive and sorts it by name; the best time of each is
// compared, and so is each round's pair (the median of the rounds' ratios), so a busy machine
// disturbs the ratios less. Later rounds list into the window the
// first one made. Prints the times, their ratios and this process's peak memory after the first
// open and sort (later rounds hold the old rows while reading the new ones).
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
bool writeArchive(const QString &path, int entries)
{
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    static const char text[] = "some text that compresses a little, some text";
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = QStringLiteral("folder%1/file_%2.txt").arg(i % 97).arg(i).toUtf8();
        zip_source_t *source = zip_source_buffer(archive, text, sizeof text - 1 - i % 13, 0);
        if (zip_file_add(archive, name.constData(), source, 0) < 0)
            return false;
    }
    return zip_close(archive) == 0;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
} // namespace

int main(int argc, char *argv[])
{
    // A child writes the archive, so its memory is not counted here.
    if (argc == 4 && qstrcmp(argv[1], "--write") == 0)
        return writeArchive(QString::fromLocal8Bit(argv[2]), atoi(argv[3])) ? 0 : 1;

    // The recent-files list goes to a private home, not the user's.
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    QApplication app(argc, argv);
    const bool given = argc > 2 && qstrcmp(argv[1], "--archive") == 0;
    const int argBase = given ? 2 : 1;
    QTemporaryDir dir;
    QString path = dir.filePath("large.zip");
    int entries = -1;
    if (given) {
        path = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    } else {
        entries = argc > 1 ? atoi(argv[1]) : 200000;
        if (QProcess::execute(QApplication::applicationFilePath(),
                              {QStringLiteral("--write"), path, QString::number(entries)}) != 0) {
            std::fprintf(stderr, "could not write the archive\n");
            return 1;
        }
    }
    const double before = peakMegabytes();
    const int rounds = std::max(1, argc > argBase + 1 ? atoi(argv[argBase + 1]) : 3);

    MDIForm1 frame;
    frame.show();
    frame.load();
    double peerMs = 1e300, openMs = 1e300, sortMs = 1e300, firstOpenMs = 0;
    double sizeSortMs = 1e300;
    double openPeak = 0, sortPeak = 0;
    std::vector<double> pairedRatios;
    int rows = 0;
    for (int round = 0; round < rounds; ++round) {
        double peerRoundMs = 0;
        if (!given) {
            QElapsedTimer peer;
            peer.start();
            QProcess unzip;
            unzip.setStandardOutputFile(QProcess::nullDevice());
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), path});
            if (!unzip.waitForFinished(600000)) {
                std::fprintf(stderr, "unzip -l did not run\n");
                return 1;
            }
            peerRoundMs = peer.nsecsElapsed() / 1e6;
            peerMs = std::min(peerMs, peerRoundMs);
        }
        QElapsedTimer open;
        open.start();
        listCommandLineArchive(path);
        QApplication::processEvents(); // until the rows are drawn
        const double ms = open.nsecsElapsed() / 1e6;
        openMs = std::min(openMs, ms);
        if (!given)
            pairedRatios.push_back(peerRoundMs / ms);
        Form1 *window = archiveWindows[1];
        rows = window->List1->count();
        if (!given && rows != entries) {
            std::fprintf(stderr, "listed %d of %d rows\n", window->List1->count(), entries);
            return 1;
        }
        if (round == 0) {
            firstOpenMs = ms;
            openPeak = peakMegabytes();
        }
        QElapsedTimer sort;
        sort.start();
        window->sortItemClicked(0);
        QApplication::processEvents();
        sortMs = std::min(sortMs, sort.nsecsElapsed() / 1e6);
        if (round == 0)
            sortPeak = peakMegabytes();
        sort.restart();
        window->sortItemClicked(1);
        QApplication::processEvents();
        sizeSortMs = std::min(sizeSortMs, sort.nsecsElapsed() / 1e6);
    }

    std::printf("entries            %d (best of %d rounds)\n", given ? rows : entries, rounds);
    if (given) {
        std::printf("open in window     %8.1f ms   (first open %.1f ms)\n", openMs, firstOpenMs);
    } else {
        std::printf("unzip -l           %8.1f ms\n", peerMs);
        std::printf("open in window     %8.1f ms   (unzip -l / open = %.2f; first open %.1f ms)\n",
                    openMs, peerMs / openMs, firstOpenMs);
        std::sort(pairedRatios.begin(), pairedRatios.end());
        const std::size_t mid = pairedRatios.size() / 2;
        const double median = pairedRatios.size() % 2
                                  ? pairedRatios[mid]
                                  : (pairedRatios[mid - 1] + pairedRatios[mid]) / 2;
        std::printf("paired rounds      unzip -l / open = %.2f (median of %zu)\n", median,
                    pairedRatios.size());
    }
    std::printf("sort by name       %8.1f ms   (open / sort = %.2f)\n", sortMs, openMs / sortMs);
    std::printf("sort by size       %8.1f ms\n", sizeSortMs);
    std::printf("peak memory        %8.1f MB after the first open, %.1f MB after its sort"
                "   (%.1f MB before opening)\n",
                openPeak, sortPeak, before);
    return 0;
}
