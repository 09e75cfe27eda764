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

QTEST_MAIN(TestZipOptions)
#include "tst_zipoptions.moc"
