// The Zip Options dialog: what it loads from the settings, its click rules, and what OK, Save
// and Cancel change.
#include "ModalDriver.h"
#include "TempHome.h"

#include "shared/Settings.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmOptions.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QMessageBox>
#include <QtTest>

#include <memory>

namespace {
const QString zipSection = QString::fromLatin1(Section::ZipOptions);

void store(const char *key, const QString &value)
{
    QVERIFY(writeSetting(zipSection, QString::fromLatin1(key), value));
}

QString stored(const char *key)
{
    return readSetting(zipSection, QString::fromLatin1(key));
}
} // namespace

class TestZipOptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsDesignStateWithoutSettings();
    void loadsStoredOptions();
    void clickRules();
    void compressionCaptions_data();
    void compressionCaptions();
    void okAppliesChoices();
    void saveWritesWithoutApplying();
    void laterShowingsKeepControls();
    void encryptionMethod();
    void volumeSizes_data();
    void volumeSizes();
    void refusesNonsenseVolumeSize_data();
    void refusesNonsenseVolumeSize();

private:
    std::unique_ptr<TempHome> home;
};

void TestZipOptions::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
}

void TestZipOptions::cleanup()
{
    home.reset();
}

void TestZipOptions::loadsDesignStateWithoutSettings()
{
    frmOptions form;
    const auto &ui = *form.ui;
    for (const QCheckBox *box :
         {ui.Check1, ui.Check2, ui.Check3, ui.Check5, ui.Check6, ui.Check7, ui.Check8, ui.Check9})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QCOMPARE(ui.HScroll1->value(), 7);
    QCOMPARE(ui.Frame1->title(), QStringLiteral("Compression Level: Normal"));
    QVERIFY(ui.Option1->isChecked());
    QVERIFY(ui.Option2->isEnabled() && ui.Option3->isEnabled());
    QVERIFY(!ui.Text1->isEnabled() && !ui.Text2->isEnabled() && !ui.Text3->isEnabled());
    QCOMPARE(ui.Text2->toPlainText(), QStringLiteral("Add comment here.\n"));
}

void TestZipOptions::loadsStoredOptions()
{
    store(Key::Encrypt, "1");
    QVERIFY(writeProtected(zipSection, QString::fromLatin1(Key::EncryptCode), "s3cret"));
    store(Key::Comment, "1");
    store(Key::CommentText, "archive notes");
    store(Key::TempFlag, "1");
    store(Key::TempPath, "/var/tmp/work");
    store(Key::Multiple, "1");
    store(Key::Recurse, "1");
    store(Key::Store, "0");
    store(Key::Compression, "3");

    frmOptions form;
    const auto &ui = *form.ui;
    QVERIFY(ui.Check3->isChecked() && ui.Text1->isEnabled());
    QCOMPARE(ui.Text1->text(), QStringLiteral("s3cret"));
    QVERIFY(ui.Check1->isChecked() && ui.Text2->isEnabled());
    QCOMPARE(ui.Text2->toPlainText(), QStringLiteral("archive notes"));
    QCOMPARE(ui.Text3->text(), QStringLiteral("/var/tmp/work"));
    // Multiple disks force Add. "Store" is read after "Recurse", so its stored 0 stands over
    // the box that recursion checked.
    QVERIFY(ui.Option1->isChecked());
    QVERIFY(!ui.Option2->isEnabled() && !ui.Option3->isEnabled());
    QVERIFY(ui.Check6->isChecked());
    QVERIFY(!ui.Check7->isChecked());
    QCOMPARE(ui.HScroll1->value(), 3);
    QCOMPARE(ui.Frame1->title(), QStringLiteral("Compression Level: Slight"));
}

void TestZipOptions::clickRules()
{
    frmOptions form;
    auto &ui = *form.ui;

    ui.Check1->click();
    QVERIFY(ui.Text2->isEnabled());
    QCOMPARE(ui.Text2->toPlainText(), QString());
    ui.Text2->setPlainText("typed");
    ui.Check1->click();
    QVERIFY(!ui.Text2->isEnabled());
    QCOMPARE(ui.Text2->toPlainText(), QStringLiteral("Add comment here."));

    ui.Check3->click();
    QVERIFY(ui.Text1->isEnabled());
    ui.Text1->setText("pw");
    ui.Check3->click();
    QVERIFY(!ui.Text1->isEnabled());
    QCOMPARE(ui.Text1->text(), QStringLiteral("pw"));

    ui.Check8->click();
    QVERIFY(ui.Text3->isEnabled());
    ui.Check8->click();
    QVERIFY(!ui.Text3->isEnabled());

    ui.Check6->click();
    QVERIFY(ui.Check7->isChecked());
    ui.Check6->click();
    QVERIFY(ui.Check7->isChecked());

    ui.Option3->click();
    ui.Check5->click();
    QVERIFY(ui.Option1->isChecked());
    QVERIFY(!ui.Option2->isEnabled() && !ui.Option3->isEnabled());
    ui.cmdOK->click();
    QCOMPARE(ActiveZipOptions.zipAction, qint16(4));
    ui.Check5->click();
    QVERIFY(ui.Option2->isEnabled() && ui.Option3->isEnabled());
}

void TestZipOptions::compressionCaptions_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("caption");
    QTest::newRow("0") << 0 << "Compression Level: None";
    QTest::newRow("1") << 1 << "Compression Level: Minimal";
    QTest::newRow("3") << 3 << "Compression Level: Slight";
    QTest::newRow("6") << 6 << "Compression Level: Moderate";
    QTest::newRow("8") << 8 << "Compression Level: Great";
    QTest::newRow("10") << 10 << "Compression Level: Maximum";
}

void TestZipOptions::compressionCaptions()
{
    QFETCH(int, level);
    QFETCH(QString, caption);
    frmOptions form;
    form.ui->HScroll1->setValue(level);
    QCOMPARE(form.ui->Frame1->title(), caption);
}

void TestZipOptions::okAppliesChoices()
{
    ActiveZipOptions.commentText = "earlier";
    frmOptions form;
    auto &ui = *form.ui;
    ui.Check2->click();
    ui.Check3->click();
    ui.Text1->setText("pw");
    ui.Check6->click();
    ui.Check8->click();
    ui.Text3->setText("/tmp/x");
    ui.Check9->click();
    ui.HScroll1->setValue(9);
    ui.Option3->click();
    form.show();
    ui.cmdOK->click();

    QVERIFY(!form.isVisible());
    const ZipOptions &o = ActiveZipOptions;
    QCOMPARE(o.deleteSources, qint16(1));
    QCOMPARE(o.encrypt, qint16(1));
    QCOMPARE(o.password, QStringLiteral("pw"));
    QCOMPARE(o.recurseFolders, qint16(1));
    QCOMPARE(o.storeFolderNames, qint16(1));
    QCOMPARE(o.useTempPath, qint16(1));
    QCOMPARE(o.tempPath, QStringLiteral("/tmp/x"));
    QCOMPARE(o.shortenNames, qint16(1));
    QCOMPARE(o.compressionLevel, qint16(9));
    QCOMPARE(o.addComment, qint16(0));
    QCOMPARE(o.multipleDisks, qint16(0));
    QCOMPARE(o.zipAction, qint16(3));
    // The design text differs from the placeholder (its line break), so it is taken.
    QCOMPARE(o.commentText, QStringLiteral("Add comment here.\n"));

    // The placeholder itself never becomes the comment.
    ui.Check1->click();
    ui.Check1->click();
    ui.Option2->click();
    ui.cmdOK->click();
    QCOMPARE(o.commentText, QStringLiteral("Add comment here.\n"));
    QCOMPARE(o.zipAction, qint16(1));
}

void TestZipOptions::saveWritesWithoutApplying()
{
    frmOptions form;
    auto &ui = *form.ui;
    ui.Check3->click();
    ui.Text1->setText("hidden pw");
    ui.Check6->click();
    ui.HScroll1->setValue(2);
    form.show();
    ui.cmdSave->click();

    QVERIFY(form.isVisible());
    QCOMPARE(ActiveZipOptions.encrypt, qint16(0));
    QCOMPARE(ActiveZipOptions.compressionLevel, qint16(7));
    const QList<QPair<const char *, QString>> expected = {
        {Key::Delete, "0"},  {Key::Encrypt, "1"}, {Key::Multiple, "0"}, {Key::Recurse, "1"},
        {Key::Store, "1"},   {Key::Comment, "0"}, {Key::TempFlag, "0"}, {Key::Compression, "2"},
        {Key::Shorten, "0"}, {Key::TempPath, ""}};
    for (const auto &[key, value] : expected)
        QCOMPARE(stored(key), value);
    // "Comment" was off at load: the design text, line break and all, is written.
    QCOMPARE(stored(Key::CommentText), QStringLiteral("Add comment here.\n"));
    QVERIFY(!stored(Key::EncryptCode).contains("hidden pw"));
    QCOMPARE(readProtected(zipSection, QString::fromLatin1(Key::EncryptCode)),
             QStringLiteral("hidden pw"));

    // After unchecking "Add Comment" the placeholder is not written over the stored comment.
    store(Key::CommentText, "kept");
    ui.Check1->click();
    ui.Check1->click();
    ui.cmdSave->click();
    QCOMPARE(stored(Key::CommentText), QStringLiteral("kept"));
}

void TestZipOptions::laterShowingsKeepControls()
{
    MDIForm1 frame;
    frame.show();
    store(Key::Delete, "1");

    bool seen = false;
    onNextModal([&seen](QWidget *modal) {
        auto *form = qobject_cast<frmOptions *>(modal);
        QVERIFY(form);
        seen = form->ui->Check2->isChecked();
        form->ui->Check9->click();
        form->ui->HScroll1->setValue(0);
        form->ui->cmdCancel->click();
    });
    showZipOptions();
    QVERIFY(seen);
    QCOMPARE(ActiveZipOptions.shortenNames, qint16(0));
    QCOMPARE(ActiveZipOptions.compressionLevel, qint16(7));

    // The settings are not read again: the cancelled changes are still in the controls.
    store(Key::Delete, "0");
    bool kept = false;
    onNextModal([&kept](QWidget *modal) {
        auto *form = qobject_cast<frmOptions *>(modal);
        QVERIFY(form);
        kept = form->ui->Check2->isChecked() && form->ui->Check9->isChecked() &&
               form->ui->HScroll1->value() == 0;
        form->ui->cmdOK->click();
    });
    showZipOptions();
    QVERIFY(kept);
    QCOMPARE(ActiveZipOptions.shortenNames, qint16(1));
    QCOMPARE(ActiveZipOptions.compressionLevel, qint16(0));
}

// Traditional encryption unless AES-256 is chosen; the choice is loaded, applied and saved.
void TestZipOptions::encryptionMethod()
{
    {
        frmOptions form;
        auto &ui = *form.ui;
        QCOMPARE(ui.Combo1->count(), 2);
        QCOMPARE(ui.Combo1->currentText(), QStringLiteral("ZIP 2.0 (compatible)"));
        QVERIFY(!ui.Combo1->isEnabled());
        ui.Check3->click();
        QVERIFY(ui.Combo1->isEnabled());
        ui.Text1->setText("pw");
        form.show();
        ui.cmdOK->click();
        QCOMPARE(ActiveZipOptions.encryptMethod, qint16(0));
    }
    store(Key::Encrypt, "1");
    store(Key::EncryptMethod, "1");
    frmOptions form;
    auto &ui = *form.ui;
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("AES-256 (strong)"));
    QVERIFY(ui.Combo1->isEnabled());
    form.show();
    ui.cmdOK->click();
    QCOMPARE(ActiveZipOptions.encryptMethod, qint16(1));
    ui.Combo1->setCurrentIndex(0);
    ui.cmdSave->click();
    QCOMPARE(stored(Key::EncryptMethod), QStringLiteral("0"));

    // What was saved is what the next start puts into effect.
    store(Key::EncryptMethod, "1");
    loadActiveOptions();
    QCOMPARE(ActiveZipOptions.encryptMethod, qint16(1));
}

void TestZipOptions::volumeSizes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("diskette") << "1.44 MB" << qint64(1457664);
    QTest::newRow("diskette, squeezed") << "1.44mb" << qint64(1457664);
    QTest::newRow("100 MB") << "100 MB" << qint64(104857600);
    QTest::newRow("700 MB") << "700 MB" << qint64(734003200);
    QTest::newRow("4 GB, the largest") << "4 GB" << qint64(4294967295);
    QTest::newRow("kilobytes") << "250 KB" << qint64(256000);
    QTest::newRow("fraction, comma") << "1,5 MiB" << qint64(1572864);
    QTest::newRow("bytes") << "80000" << qint64(80000);
    QTest::newRow("smallest") << "64 K" << qint64(65536);
}

// The offered sizes and typed ones reach the options in effect and the store, and come back.
void TestZipOptions::volumeSizes()
{
    QFETCH(QString, typed);
    QFETCH(qint64, bytes);
    {
        frmOptions form;
        auto &ui = *form.ui;
        QCOMPARE(ui.Combo2->currentText(), QStringLiteral("1.44 MB"));
        QVERIFY(ui.Combo2->isEditable() && !ui.Combo2->isEnabled());
        ui.Check5->click();
        QVERIFY(ui.Combo2->isEnabled());
        ui.Combo2->setCurrentText(typed);
        form.show();
        ui.cmdSave->click();
        ui.cmdOK->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(ActiveZipOptions.volumeSize, bytes);
    }
    QCOMPARE(stored(Key::VolumeSize), typed);
    frmOptions again;
    QCOMPARE(again.ui->Combo2->currentText(), typed);
    ActiveZipOptions.volumeSize = 0;
    loadActiveOptions();
    QCOMPARE(ActiveZipOptions.volumeSize, bytes);
}

void TestZipOptions::refusesNonsenseVolumeSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "big";
    QTest::newRow("unknown unit") << "3 TB";
    QTest::newRow("two numbers") << "1.2.3 MB";
    QTest::newRow("negative") << "-1 MB";
    QTest::newRow("zero") << "0 MB";
    QTest::newRow("under 64 KB") << "63 KB";
    QTest::newRow("over 4 GB") << "4.5 GB";
}

// A size that does not read stops OK and Save with a message; nothing changes.
void TestZipOptions::refusesNonsenseVolumeSize()
{
    QFETCH(QString, typed);
    frmOptions form;
    auto &ui = *form.ui;
    ui.Check5->click();
    ui.Combo2->setCurrentText(typed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QPushButton *button : {ui.cmdOK, ui.cmdSave}) {
        QString said;
        onNextModal([&said](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            said = box->text();
            box->accept();
        });
        button->click();
        QCOMPARE(said, QStringLiteral("\"%1\" is not a volume size. Type a size from 64 KB to 4 GB "
                                      "with its unit, such as 250 KB or 1.5 MB.")
                           .arg(typed));
        QVERIFY(form.isVisible());
    }
    QCOMPARE(ActiveZipOptions.multipleDisks, qint16(0));
    QCOMPARE(ActiveZipOptions.volumeSize, qint64(0));
    QCOMPARE(stored(Key::Multiple), QString());
    QCOMPARE(stored(Key::VolumeSize), QString());

    // A stored size that does not read gives way to the diskette's.
    store(Key::VolumeSize, typed);
    QCOMPARE(frmOptions().ui->Combo2->currentText(), QStringLiteral("1.44 MB"));
    loadActiveOptions();
    QCOMPARE(ActiveZipOptions.volumeSize, qint64(0));
}

QTEST_MAIN(TestZipOptions)
#include "tst_zipoptions.moc"
