// The icon set: PNGs rendered from the drawings at every theme size, the rules that install them
// into the hicolor theme, and the icon every window shows.
#include "TempHome.h"

#include "shared/ProgramIcon.h"
#include "spillto/SpillForm.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QList<int> themeSizes{16, 32, 48, 64, 128, 256};

QString themeFile(int size, const QString &name)
{
    const QString context = name == programIconName ? "apps" : "mimetypes";
    return QStringLiteral("%1x%1/%2/%3.png").arg(size).arg(context, name);
}

// Distinct strong colours among the opaque pixels: the stripes, not a flat or empty square.
int saturatedColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && c.hsvSaturation() > 150 && c.value() > 150)
                colours.insert(c.rgb());
        }
    }
    return colours.size();
}

double opaqueShare(const QImage &image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255;
    }
    return double(opaque) / (image.width() * image.height());
}

// The window's icon offers every theme size, and its largest picture is the rendered one.
void checkProgramIcon(const QIcon &icon)
{
    for (int size : themeSizes)
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                 qPrintable(QString::number(size)));
    const QImage rendered(QStringLiteral(ICON_THEME_DIR "/") + themeFile(256, programIconName));
    const QImage shown = icon.pixmap(QSize(256, 256), 1.0).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void renderedPngs_data();
    void renderedPngs();
    void installsIntoTheme();
    void windowsShowProgramIcon();
};

void TestIcons::renderedPngs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const QString &name : {programIconName, archiveIconName}) {
        for (int size : themeSizes)
            QTest::addRow("%s %d", qPrintable(name), size) << name << size;
    }
}

void TestIcons::renderedPngs()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    const QImage image = QImage(QStringLiteral(ICON_THEME_DIR "/") + themeFile(size, name))
                             .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    // A shape on a clear ground, neither empty nor a filled square, in the stripes' colours.
    const double share = opaqueShare(image);
    QVERIFY2(share > 0.4 && share < 0.95, qPrintable(QString::number(share)));
    QVERIFY(saturatedColours(image) >= 4);
    // The programs embed exactly what the theme installs.
    QCOMPARE(embeddedIcon(name, size).convertToFormat(QImage::Format_ARGB32), image);
}

// The icon component installs the scalable drawings and every size, under our own names only
// (the system's application-zip icon stays the system's).
void TestIcons::installsIntoTheme()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", BUILD_DIR, "--prefix", prefix.path(), "--component", "icons"});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    const QString theme = prefix.filePath("share/icons/hicolor/");
    QStringList installed;
    QDirIterator it(prefix.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        installed.append(it.next().mid(theme.size()));
    installed.sort();
    QStringList expected{"scalable/apps/tarnwick.svg", "scalable/mimetypes/tarnwick-archive.svg"};
    for (int size : themeSizes) {
        for (const QString &name : {programIconName, archiveIconName})
            expected.append(themeFile(size, name));
    }
    expected.sort();
    QCOMPARE(installed, expected);
    for (int size : themeSizes) {
        const QString file = themeFile(size, archiveIconName);
        QCOMPARE(QImage(theme + file), QImage(QStringLiteral(ICON_THEME_DIR "/") + file));
    }
}

void TestIcons::windowsShowProgramIcon()
{
    TempHome home;
    QVERIFY(home.isValid());
    resetProgramState();
    useProgramIcon();
    checkProgramIcon(QApplication::windowIcon());
    // Windows that set no icon of their own take the program's.
    checkProgramIcon(QWidget().windowIcon());
    const auto frame = std::make_unique<MDIForm1>();
    checkProgramIcon(frame->windowIcon());
    checkProgramIcon(spill::Form1(spill::SpillKind::To).windowIcon());
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
