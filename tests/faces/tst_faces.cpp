#include "shared/ProgramIcon.h"
#include "tarnwick/resources/ToolbarFaces.h"

#include <QImage>
#include <QTest>

namespace {

// The face table: per button its normal, disabled, hover and pressed face ("" = none).
const QList<QStringList> faceTable = {
    {"unzipdis", "", "ZipUp", "ZipDown"},
    {"opendis", "", "OpenUp", "OpenDown"},
    {"adddis", "adddisa", "AddUp", "AddDown"},
    {"extdis", "extdisa", "UnzipUp", "UnzipDn"},
    {"deldis", "deldisa", "DeleteUp", "DeleteDown"},
    {"PathDis", "pathdisa", "pathUp", "PathDn"},
    {"viewdis", "viewdisa", "NewUp", "NewDown"},
    {"ccomdis", "comdis", "Commup", "CommDn"},
};

enum Face { Normal, Disabled, Hover, Pressed };

QImage faceImage(const QString &name, qreal ratio = 1.0)
{
    return toolbarFace(name, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels whose colour is clearly not a grey.
int saturatedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.hsvSaturation() > 80 && c.value() > 60)
                ++count;
        }
    }
    return count;
}

int lightness(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).lightness();
}

} // namespace

class TestFaces : public QObject
{
    Q_OBJECT
private slots:
    void namesFollowTheTable();
    void everyFaceHasTheButtonSize_data();
    void everyFaceHasTheButtonSize();
    void unknownNamesGiveNull_data();
    void unknownNamesGiveNull();
    void facesOfAButton_data();
    void facesOfAButton();
    void programIconAndPanelBitmap();
};

void TestFaces::namesFollowTheTable()
{
    QStringList expected;
    for (const QStringList &row : faceTable) {
        for (const QString &name : row) {
            if (!name.isEmpty())
                expected << name;
        }
    }
    QCOMPARE(toolbarFaceNames(), expected);
}

void TestFaces::everyFaceHasTheButtonSize_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : toolbarFaceNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestFaces::everyFaceHasTheButtonSize()
{
    QFETCH(QString, name);
    const QPixmap one = toolbarFace(name, 1.0);
    QCOMPARE(one.size(), QSize(72, 42));
    // At a high-density ratio the face is drawn with twice the pixels, not scaled up.
    const QPixmap two = toolbarFace(name, 2.0);
    QCOMPARE(two.size(), QSize(144, 84));
    QCOMPARE(two.deviceIndependentSize(), QSizeF(72, 42));
    QVERIFY(two.toImage() != one.toImage().scaled(144, 84));
}

void TestFaces::unknownNamesGiveNull_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("other letter case") << QStringLiteral("zipup");
    QTest::newRow("trailing blank") << QStringLiteral("AddUp ");
    QTest::newRow("a holder, not a face") << QStringLiteral("ITB5");
    QTest::newRow("no disabled face for New") << QStringLiteral("unzipdisa");
}

void TestFaces::unknownNamesGiveNull()
{
    QFETCH(QString, name);
    QVERIFY(toolbarFace(name).isNull());
}

void TestFaces::facesOfAButton_data()
{
    QTest::addColumn<QStringList>("faces");
    for (const QStringList &row : faceTable)
        QTest::newRow(qPrintable(row.first())) << row;
}

void TestFaces::facesOfAButton()
{
    QFETCH(QStringList, faces);
    QList<QImage> images;
    for (const QString &name : faces)
        images << (name.isEmpty() ? QImage() : faceImage(name));

    for (int a = 0; a < images.size(); ++a) {
        for (int b = a + 1; b < images.size(); ++b) {
            if (!images[a].isNull() && !images[b].isNull())
                QVERIFY2(images[a] != images[b], qPrintable(faces[a] + " == " + faces[b]));
        }
    }

    // Normal and disabled are grey; hover and pressed show colour.
    QCOMPARE(saturatedPixels(images[Normal]), 0);
    if (!images[Disabled].isNull())
        QCOMPARE(saturatedPixels(images[Disabled]), 0);
    QVERIFY(saturatedPixels(images[Hover]) > 20);
    QVERIFY(saturatedPixels(images[Pressed]) > 20);

    // Flat when resting, raised on hover (light top-left), sunken when pressed.
    const QImage &normal = images[Normal], &hover = images[Hover], &pressed = images[Pressed];
    QCOMPARE(lightness(normal, 0, 0), lightness(normal, 70, 41));
    QVERIFY(lightness(hover, 0, 20) > lightness(hover, 70, 20));
    QVERIFY(lightness(hover, 35, 0) > lightness(hover, 35, 41));
    QVERIFY(lightness(pressed, 0, 20) < lightness(pressed, 70, 20));
    QVERIFY(lightness(pressed, 35, 0) < lightness(pressed, 35, 41));

    // The pressed face is the hover picture moved one pixel right and down.
    const QRect inside(2, 2, 66, 37);
    QCOMPARE(pressed.copy(inside.translated(1, 1)), hover.copy(inside));
}

void TestFaces::programIconAndPanelBitmap()
{
    const QIcon icon = programIcon();
    for (int size : {16, 32, 48}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                 qPrintable(QString::number(size)));
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(saturatedPixels(image.convertToFormat(QImage::Format_ARGB32)) > size);
    }

    const QPixmap panel = panelBitmap(1.0);
    QCOMPARE(panel.size(), QSize(12, 12));
    QVERIFY(saturatedPixels(panel.toImage().convertToFormat(QImage::Format_ARGB32)) > 12);
    const QPixmap sharp = panelBitmap(2.0);
    QCOMPARE(sharp.size(), QSize(24, 24));
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(12, 12));
}

QTEST_MAIN(TestFaces)
#include "tst_faces.moc"
