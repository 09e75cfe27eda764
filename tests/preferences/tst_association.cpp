// The ZIP association: desktop entries and the user's MIME default, checked through the
// desktop's own clients (xdg-mime, gio), and removing it again.
#include "ArchiveBuilder.h"
#include "DesktopHome.h"

#include "shared/ProgramIcon.h"
#include "shared/Settings.h"
#include "tarnwick/preferences/Association.h"
#include "tarnwick/preferences/DesktopEntry.h"
#include "tarnwick/preferences/MimeApps.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Each entry id goes with one program: zipfile with tarnwick, spillto and spillhere with the
// programs of the same names.
const QString zipfile = Association::openEntry;
const QString spillto = Association::unzipToPathEntry;
const QString spillhere = Association::unzipEntry;
} // namespace

// Apart from defaultsList(), which works on lists of lines alone, the tests run in a fresh
// DesktopHome. They store a setting or place files if needed, call registerAssociation(), and then
// look at what xdg-mime and gio make of it or at the files on disk.
class TestAssociation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultsList_data();
    void defaultsList();
    void entriesStartTheirPrograms_data();
    void entriesStartTheirPrograms();
    void defaultFollowsAutoUnzip_data();
    void defaultFollowsAutoUnzip();
    void builtProgramsFromTheDesktop();
    void removeTakesBackOnlyOurs();
    void filesNotOursStay();
    void namesInstalledIcon();

private:
    // Recorders named as the three programs in `folder`, registered as the association's.
    bool useRecorders(const QString &folder);
    // Makes a zip called `name` in `dir` that holds a.txt, and returns its path, or an empty
    // string on failure.
    QString makeArchive(const QString &name);

    // Holds the redirected environment, which registering, the settings and the desktop's tools
    // all work in; it must be in place before any of them is used.
    std::unique_ptr<DesktopHome> desktop;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestAssociation::init()
{
    resetProgramState();
    desktop = std::make_unique<DesktopHome>();
    QVERIFY(desktop->isValid());
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // associationPrograms() keeps its value from test to test, so the recorders are set anew each
    // time. This also replaces the real programs that builtProgramsFromTheDesktop() puts there.
    QVERIFY(useRecorders(dir->filePath("bin")));
}

void TestAssociation::cleanup()
{
    dir.reset();
    desktop.reset();
}

bool TestAssociation::useRecorders(const QString &folder)
{
    for (const QString name : {"tarnwick", "spillto", "spillhere"}) {
        // A failure returns before associationPrograms() is touched, so it does not name a
        // half-made set.
        if (!desktop->writeRecorder(folder, name))
            return false;
    }
    // The order counts: the program that opens archives, the one that unzips to a path, and the
    // one that unzips in place.
    associationPrograms() = {folder + "/tarnwick", folder + "/spillto", folder + "/spillhere"};
    return true;
}

QString TestAssociation::makeArchive(const QString &name)
{
    // The source lies in src, not beside the archive, so an a.txt found directly in `dir` can only
    // have been extracted there.
    if (!ArchiveBuilder::writeFile(dir->filePath("src"), "a.txt", "text"))
        return {};
    const QString archive = dir->filePath(name);
    // A zip tool that did not start has exit code -1 and so ends up as an empty string as well.
    return ArchiveBuilder::zipFiles(dir->filePath("src"), archive, {"a.txt"}).exitCode == 0
               ? archive
               : QString();
}

// Each row holds a list file as lines without their newlines: as it was before, after the chosen
// ids were registered, and after ours were taken out again.
void TestAssociation::defaultsList_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("removed");

    const QString header = "[Default Applications]";
    const QString added = "[Added Associations]";
    const QStringList one{zipfile};
    // The section is created when it is missing. Removal takes the application/zip line, but
    // leaves the header.
    QTest::newRow("no list") << header << QStringList{} << one
                             << QStringList{header, "application/zip=" + zipfile}
                             << QStringList{header};
    const QStringList other{added, "text/plain=editor.desktop;"};
    // A new section goes at the end after a blank line, and both the blank line and the header
    // outlast the removal.
    QTest::newRow("other section only")
        << header << other << QStringList{spillhere}
        << other + QStringList{"", header, "application/zip=" + spillhere}
        << other + QStringList{"", header};
    const QStringList between{header, "text/plain=editor.desktop", "", added,
                              "image/png=viewer.desktop;"};
    // The new line belongs at the end of its section's entries, ahead of the blank line that parts
    // it from the next section. Here removal gives back exactly the list there was before.
    QTest::newRow("section without the type")
        << header << between << one
        << QStringList{header, "text/plain=editor.desktop", "application/zip=" + zipfile, "",
                       added,  "image/png=viewer.desktop;"}
        << between;
    // Switching the default verb keeps the user's own choice after ours.
    QTest::newRow("ours and the user's")
        << header << QStringList{header, "application/zip=" + spillhere + ";archiver.desktop;"}
        << one << QStringList{header, "application/zip=" + zipfile + ";archiver.desktop;"}
        << QStringList{header, "application/zip=archiver.desktop;"};
    // The user's value has no closing semicolon and gains none, whereas the row above keeps the
    // one it had.
    QTest::newRow("the user's own")
        << header << QStringList{header, "application/zip=archiver.desktop"} << one
        << QStringList{header, "application/zip=" + zipfile + ";archiver.desktop"}
        << QStringList{header, "application/zip=archiver.desktop"};
    // spillto is already listed, behind the user's choice. It must move to the front with the
    // other ids and not appear twice.
    QTest::newRow("added associations")
        << added << QStringList{added, "application/zip=archiver.desktop;" + spillto + ";"}
        << Association::entries
        << QStringList{added,
                       "application/zip=" + Association::entries.join(";") + ";archiver.desktop;"}
        << QStringList{added, "application/zip=archiver.desktop;"};
    // A type of the same name elsewhere is not ours to change.
    const QStringList removed{"[Removed Associations]", "application/zip=" + spillto + ";"};
    // The key under [Removed Associations] is the same, so the section has to be matched along
    // with the type.
    QTest::newRow("removed associations stay")
        << header << removed << one
        << removed + QStringList{"", header, "application/zip=" + zipfile}
        << removed + QStringList{"", header};
}

void TestAssociation::defaultsList()
{
    QFETCH(QString, section);
    QFETCH(QStringList, before);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, registered);
    QFETCH(QStringList, removed);
    const QString type = "application/zip";
    // Gets the full set of our ids as well as the chosen ones, so that an id of ours from an
    // earlier choice can be dropped: spillhere gives way to zipfile in the row with both.
    const QStringList set =
        MimeApps::withFirst(before, section, type, chosen, Association::entries);
    QCOMPARE(set, registered);
    // Starts from the registered list, not from the one before it, as a real removal does.
    QCOMPARE(MimeApps::withoutOurs(set, type, Association::entries), removed);
    // Registering twice changes nothing more.
    QCOMPARE(MimeApps::withFirst(set, section, type, chosen, Association::entries), set);
}

// The folder becomes part of the program path in the entry's Exec line, where it must survive the
// escapes of the file format, the quoting of arguments and the % field codes. The archive name
// does not go into the entry; the launcher puts it in when it starts the program.
void TestAssociation::entriesStartTheirPrograms_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("archive");
    QTest::newRow("plain") << "bin"
                           << "plain.zip";
    QTest::newRow("blanks") << "Program Files/Tarnwick"
                            << "my archive.zip";
    QTest::newRow("quotes") << "it's \"here\""
                            << "a'b\".zip";
    QTest::newRow("shell characters") << "$HOME `id` (x) ;&|<>*?#~"
                                      << "$x;y.zip";
    // Without the C++ escapes the folder is back\slash\\, so the program path has a backslash in
    // the middle and two just before a slash.
    QTest::newRow("backslashes") << "back\\slash\\\\"
                                 << "c\\d.zip";
    // The percent signs are in the archive name here: once put in place of the entry's field code,
    // the name must not be expanded a second time.
    QTest::newRow("field codes") << "fields"
                                 << "50% %f %u.zip";
    // A raw newline would end the Exec line in the middle of the path, so it has to be written as
    // an escape.
    QTest::newRow("tab and newline") << "tab\there\nline"
                                     << "x.zip";
    // In the program path the percent sign stands right before a slash, and an undoubled one would
    // be read as the start of a field code.
    QTest::newRow("percent in the folder") << "50%"
                                           << "x.zip";
    QTest::newRow("field codes in the folder") << "%f %U %%"
                                               << "x.zip";
    // With no blank or quote in the path, nothing but the percent signs calls for special
    // treatment, so they cannot be handled only as part of quoting.
    QTest::newRow("percent and blank-free") << "a%fb/%%c"
                                            << "x.zip";
    QTest::newRow("equals and non-ASCII") << "a=b/ünï"
                                          << "x.zip";
}

// Whatever the folder is called, each entry starts its own program with the archive as one
// argument, as a launcher that follows the Desktop Entry rules runs it.
void TestAssociation::entriesStartTheirPrograms()
{
    QFETCH(QString, folder);
    QFETCH(QString, archive);
    // Takes the place of the recorders from init(), so that the entries registered below point
    // into this row's folder.
    QVERIFY(useRecorders(dir->filePath(folder)));
    const QString path = makeArchive(archive);
    QVERIFY(!path.isEmpty());
    registerAssociation();
    const QList<QPair<QString, QString>> entries{
        {zipfile, "tarnwick"}, {spillto, "spillto"}, {spillhere, "spillhere"}};
    for (const auto &[entry, program] : entries) {
        // Without this, waitForRecord() would find the record of the program before and return it
        // at once.
        QFile::remove(desktop->recordPath());
        const QString file = desktop->applications() + "/" + entry;
        QVERIFY2(DesktopEntry::isOurs(file), qPrintable(entry));
        // Launches the entry by its file, so the default for the type plays no part and all three
        // can be tried.
        QVERIFY(desktop->gio({"launch", file, path}));
        // Compares the whole record: my archive.zip split at its blank would give three lines
        // instead of two.
        QCOMPARE(desktop->waitForRecord(), (QStringList{program, path}));
    }
}

void TestAssociation::defaultFollowsAutoUnzip_data()
{
    QTest::addColumn<QString>("autoUnzip");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("program");
    QTest::newRow("on") << "1" << spillhere << "spillhere";
    QTest::newRow("off") << "0" << zipfile << "tarnwick";
    // The empty text means that nothing is written, which is not the same as storing an empty
    // value.
    QTest::newRow("not stored") << "" << zipfile << "tarnwick";
    // Only exactly "1" counts.
    QTest::newRow("one with a blank") << " 1" << zipfile << "tarnwick";
}

// Opening an archive from the desktop runs what the default verb names; the verbs are offered
// for archives next to it.
void TestAssociation::defaultFollowsAutoUnzip()
{
    QFETCH(QString, autoUnzip);
    QFETCH(QString, entry);
    QFETCH(QString, program);
    if (!autoUnzip.isEmpty())
        QVERIFY(writeSetting("Preferences", "Auto-UnZip", autoUnzip));
    const QString archive = makeArchive("double click.zip");
    QVERIFY(!archive.isEmpty());
    // Comes after the setting is written, because registering is what turns the setting into a
    // default.
    registerAssociation();
    QCOMPARE(desktop->xdgDefault(), entry);
    // Lists the applications gio knows for the type; all three ids must be there, whichever of
    // them is the default.
    const auto handlers = desktop->gio({"mime", "application/zip"});
    QVERIFY(handlers);
    for (const QString &id : Association::entries)
        QVERIFY2(handlers->contains(id), qPrintable(*handlers));
    // Goes through the default handler, unlike the launch by file above. gio does not wait for the
    // program it starts, so the record may appear later.
    QVERIFY(desktop->gio({"open", archive}));
    QCOMPARE(desktop->waitForRecord(), (QStringList{program, archive}));
}

// The programs themselves: with Auto-UnZip on, opening an archive from the desktop extracts it
// beside itself.
void TestAssociation::builtProgramsFromTheDesktop()
{
    const QString build = qEnvironmentVariable("TARNWICK_BUILD_DIR");
    QVERIFY2(!build.isEmpty(), "run by CTest, which names the build folder");
    // Replaces the recorders from init() with the real programs, so there is no record to read
    // here and the extracted file is the evidence.
    associationPrograms() = {build + "/tarnwick/tarnwick", build + "/spillto/spillto",
                             build + "/spillhere/spillhere"};
    // Checked up front so that a program that was not built fails here at once and not after the
    // long wait below.
    QVERIFY(QFileInfo(associationPrograms().extractHere).isExecutable());
    QVERIFY(writeSetting("Preferences", "Auto-UnZip", "1"));
    const QString archive = makeArchive("from the desktop.zip");
    QVERIFY(!archive.isEmpty());
    registerAssociation();
    QCOMPARE(desktop->xdgDefault(), spillhere);
    QVERIFY(desktop->gio({"open", archive}));
    // The file appears in `dir`, beside the archive, some time after gio has returned, so it is
    // polled for up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(ArchiveBuilder::readFile(dir->filePath("a.txt")), "text", 20000);
}

void TestAssociation::removeTakesBackOnlyOurs()
{
    // Both sections are there from the start, since removal would leave behind any header that
    // registering had added, and the list could not match byte for byte.
    const QByteArray list = "[Added Associations]\n"
                            "application/zip=archiver.desktop;\n"
                            "\n"
                            "[Default Applications]\n"
                            "text/plain=editor.desktop\n"
                            "application/zip=archiver.desktop\n";
    QVERIFY(ArchiveBuilder::writeFile(desktop->home().configDir(), "mimeapps.list", list));
    QVERIFY(desktop->writeRecorder(dir->filePath("other"), "archiver"));
    // The other default needs a real entry and a program that exists, because clients pass over a
    // default whose entry they cannot find.
    const QByteArray archiver = "[Desktop Entry]\nType=Application\nName=Archiver\nExec=" +
                                QFile::encodeName(dir->filePath("other/archiver")) +
                                " %f\nMimeType=application/zip;\n";
    QVERIFY(ArchiveBuilder::writeFile(desktop->applications(), "archiver.desktop", archiver));
    // Shows that the client honours the user's list before anything is registered, which gives the
    // same check after removal its meaning.
    QCOMPARE(desktop->xdgDefault(), "archiver.desktop");

    registerAssociation();
    QCOMPARE(desktop->xdgDefault(), zipfile);
    const QString icon = desktop->home().dataDir() + "/" + Association::iconFile;
    // Read on its own first, so a file that is no image fails here and not as a difference in
    // pixels.
    QVERIFY(!QImageReader(icon).read().isNull());
    // Both sides go to one pixel format, as a PNG may load in another than the embedded icon has,
    // and images of different formats do not compare equal.
    QCOMPARE(QImage(icon).convertToFormat(QImage::Format_ARGB32),
             embeddedIcon(archiveIconName, 48).convertToFormat(QImage::Format_ARGB32));
    // The newlines around the text make it match a whole line, so a longer path that merely starts
    // the same does not count.
    QVERIFY(ArchiveBuilder::readFile(desktop->applications() + "/" + zipfile)
                .contains("\nIcon=" + QFile::encodeName(icon) + "\n"));
    // Turning Auto-UnZip on and registering again moves the default, nothing else.
    QVERIFY(writeSetting("Preferences", "Auto-UnZip", "1"));
    registerAssociation();
    QCOMPARE(desktop->xdgDefault(), spillhere);

    removeAssociation();
    // Compared as bytes, so order, blank lines and the lack of a closing semicolon must all have
    // survived two registrations and a removal.
    QCOMPARE(ArchiveBuilder::readFile(desktop->mimeappsList()), list);
    QCOMPARE(desktop->xdgDefault(), "archiver.desktop");
    // The folder stays and holds just the user's entry: all three of ours are gone, not only the
    // one that was the default last.
    QCOMPARE(QDir(desktop->applications()).entryList(QDir::Files), QStringList{"archiver.desktop"});
    QCOMPARE(ArchiveBuilder::readFile(desktop->applications() + "/archiver.desktop"), archiver);
    QVERIFY(!QFileInfo::exists(icon));
    // Nothing left to take back: the list stays as it is.
    removeAssociation();
    QCOMPARE(ArchiveBuilder::readFile(desktop->mimeappsList()), list);
}

// Files of our names that we did not write are neither replaced nor removed, and no default
// is made to name them.
void TestAssociation::filesNotOursStay()
{
    // Has the name of our entry but not our content, so telling whose file it is cannot rest on
    // the name.
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %f\n";
    QVERIFY(ArchiveBuilder::writeFile(desktop->applications(), zipfile, own));
    const QString icon = desktop->home().dataDir() + "/" + Association::iconFile;
    // A small red square cannot be mistaken for the 48 pixel archive icon if it were overwritten.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(QDir().mkpath(QFileInfo(icon).absolutePath()) && picture.save(icon, "PNG"));
    // Taken from the saved file, so the later comparisons are of bytes on disk and would notice
    // even a rewrite of the same picture in another encoding.
    const QByteArray iconBytes = ArchiveBuilder::readFile(icon);

    // Lines the user made naming their own file of that name stay too.
    const QByteArray list = "[Added Associations]\napplication/zip=" + zipfile.toUtf8() +
                            ";\n\n[Default Applications]\napplication/zip=" + zipfile.toUtf8() +
                            "\n";
    QVERIFY(ArchiveBuilder::writeFile(desktop->home().configDir(), "mimeapps.list", list));

    registerAssociation();
    QCOMPARE(ArchiveBuilder::readFile(desktop->applications() + "/" + zipfile), own);
    QCOMPARE(ArchiveBuilder::readFile(icon), iconBytes);
    // One name that is taken does not stop the rest: the other entries are still written.
    QVERIFY(DesktopEntry::isOurs(desktop->applications() + "/" + spillto));
    // The two entries that are ours go ahead of the user's zipfile under the added associations.
    // With Auto-UnZip not stored the default would be zipfile, but that file is the user's, so the
    // default line stays as it was.
    QCOMPARE(ArchiveBuilder::readFile(desktop->mimeappsList()),
             "[Added Associations]\napplication/zip=" + (spillto + ";" + spillhere).toUtf8() + ";" +
                 zipfile.toUtf8() +
                 ";\n\n[Default Applications]\napplication/zip=" + zipfile.toUtf8() + "\n");

    removeAssociation();
    QCOMPARE(ArchiveBuilder::readFile(desktop->applications() + "/" + zipfile), own);
    QCOMPARE(ArchiveBuilder::readFile(icon), iconBytes);
    QVERIFY(!QFileInfo::exists(desktop->applications() + "/" + spillto));
    // Here zipfile counts as the user's, so removal takes out spillto and spillhere and leaves
    // both lines that name it.
    QCOMPARE(ArchiveBuilder::readFile(desktop->mimeappsList()), list);
}

// With the program's icons installed where the desktop looks for them (here the user's data
// folder, as an install under ~/.local gives), the entries name the theme's archive icon and no
// icon file is written.
void TestAssociation::namesInstalledIcon()
{
    QVERIFY(ArchiveBuilder::writeFile(desktop->home().dataDir(),
                                      "icons/hicolor/scalable/mimetypes/tarnwick-archive.svg",
                                      "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    registerAssociation();
    // All three entries are checked, and the icon must be the bare theme name, with neither a
    // folder nor a file ending.
    for (const QString &id : Association::entries) {
        QVERIFY2(ArchiveBuilder::readFile(desktop->applications() + "/" + id)
                     .contains("\nIcon=tarnwick-archive\n"),
                 qPrintable(id));
    }
    QVERIFY(!QFileInfo::exists(desktop->home().dataDir() + "/" + Association::iconFile));
}

QTEST_MAIN(TestAssociation)
#include "tst_association.moc"
