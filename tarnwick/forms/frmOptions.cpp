#include "tarnwick/forms/frmOptions.h"

#include "engine/SecretHold.h"
#include "platform/Dialogs.h"
#include "shared/ProgramState.h"
#include "shared/Settings.h"
#include "shared/VolumeSize.h"
#include "tarnwick/forms/FormTexts.h"

#include "ui_frmOptions.h"

#include <QLineEdit>

#include <array>

namespace {

constexpr std::array<const char *, 11> levelCaptions = {
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: None"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Minimal"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Slight"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Slight"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Moderate"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Moderate"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Moderate"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Normal"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Great"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Great"),
    QT_TRANSLATE_NOOP("frmOptions", "Compression Level: Maximum"),
};

QString zipSetting(const char *key)
{
    return readSetting(QString::fromLatin1(Section::ZipOptions), QString::fromLatin1(key));
}

qint16 zipFlag(const char *key)
{
    return readFlag(QString::fromLatin1(Section::ZipOptions), QString::fromLatin1(key));
}

void writeZipSetting(const char *key, const QString &text)
{
    writeSetting(QString::fromLatin1(Section::ZipOptions), QString::fromLatin1(key), text);
}

qint16 checked(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

// Focus moves only land once the dialog is on screen; before that they are dropped.
void focusIfShown(QWidget *widget)
{
    if (widget->window()->isVisible())
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace

frmOptions::frmOptions(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::frmOptions>())
{
    ui->setupUi(this);
    finishSetup({Rule::CentreOnScreen, ui->cmdOK, 60, 300, true, false});
    for (const VolumeSize::Preset &preset : VolumeSize::presets)
        ui->Combo2->addItem(QString::fromLatin1(preset.text));

    // toggled, not clicked: a box set from the settings runs its rule as a click would.
    connect(ui->Check3, &QCheckBox::toggled, this, &frmOptions::encryptClicked);
    connect(ui->Check8, &QCheckBox::toggled, this, &frmOptions::tempPathClicked);
    connect(ui->Check1, &QCheckBox::toggled, this, &frmOptions::commentClicked);
    connect(ui->Check5, &QCheckBox::toggled, this, &frmOptions::multipleDisksClicked);
    connect(ui->Check6, &QCheckBox::toggled, this, &frmOptions::recurseClicked);
    connect(ui->HScroll1, &QScrollBar::valueChanged, this,
            [this](int level) { ui->Frame1->setTitle(compressionCaption(level)); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] {
        if (!volumeSizeAccepted())
            return;
        applyOptions();
        accept();
    });
    connect(ui->cmdSave, &QPushButton::clicked, this, [this] {
        if (volumeSizeAccepted())
            saveSettings();
    });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    loadSettings();
}

frmOptions::~frmOptions() = default;

QString frmOptions::commentPlaceholder()
{
    return tr("Add comment here.");
}

QString frmOptions::compressionCaption(int level)
{
    if (level < 0 || level >= int(levelCaptions.size()))
        return {};
    return tr(levelCaptions[size_t(level)]);
}

void frmOptions::loadSettings()
{
    ui->Check2->setChecked(zipFlag(Key::Delete) == 1);
    ui->Check3->setChecked(zipFlag(Key::Encrypt) == 1);
    ui->Check5->setChecked(zipFlag(Key::Multiple) == 1);
    ui->Check6->setChecked(zipFlag(Key::Recurse) == 1);
    ui->Check7->setChecked(zipFlag(Key::Store) == 1);
    ui->Check1->setChecked(zipFlag(Key::Comment) == 1);
    ui->Check8->setChecked(zipFlag(Key::TempFlag) == 1);
    ui->Check9->setChecked(zipFlag(Key::Shorten) == 1);

    ui->HScroll1->setValue(zipSetting(Key::Compression).isEmpty() ? DefaultCompressionLevel
                                                                  : zipFlag(Key::Compression));
    ui->Combo1->setCurrentIndex(zipFlag(Key::EncryptMethod) == 1 ? 1 : 0);
    // A stored size that no longer reads as one gives way to the diskette's.
    const QString volumeSize = zipSetting(Key::VolumeSize);
    if (VolumeSize::parse(volumeSize))
        ui->Combo2->setCurrentText(volumeSize);
    else
        ui->Combo2->setCurrentIndex(0);

    if (ui->Check3->isChecked())
        ui->Text1->setText(readProtected(QString::fromLatin1(Section::ZipOptions),
                                         QString::fromLatin1(Key::EncryptCode)));
    if (ui->Check8->isChecked())
        ui->Text3->setText(zipSetting(Key::TempPath));
    if (ui->Check1->isChecked())
        ui->Text2->setPlainText(zipSetting(Key::CommentText));
    multipleDisksClicked(ui->Check5->isChecked());
}

void frmOptions::encryptClicked(bool on)
{
    ui->Text1->setEnabled(on);
    ui->Combo1->setEnabled(on);
    if (on)
        focusIfShown(ui->Text1);
}

void frmOptions::tempPathClicked(bool on)
{
    ui->Text3->setEnabled(on);
    if (on)
        focusIfShown(ui->Text3);
}

void frmOptions::commentClicked(bool on)
{
    if (on) {
        ui->Text2->clear();
        ui->Text2->setEnabled(true);
        focusIfShown(ui->Text2);
    } else {
        ui->Text2->setEnabled(false);
        ui->Text2->setPlainText(commentPlaceholder());
    }
}

void frmOptions::multipleDisksClicked(bool on)
{
    // A set of diskettes is always written whole: only Add makes sense for it.
    if (on)
        ui->Option1->setChecked(true);
    ui->Option2->setEnabled(!on);
    ui->Option3->setEnabled(!on);
    ui->Combo2->setEnabled(on);
}

bool frmOptions::volumeSizeAccepted()
{
    if (VolumeSize::parse(ui->Combo2->currentText()))
        return true;
    msgBox(FormText::volumeSizeRefused(ui->Combo2->currentText()), MsgBox::Exclamation);
    if (ui->Combo2->isEnabled()) {
        ui->Combo2->setFocus(Qt::OtherFocusReason);
        ui->Combo2->lineEdit()->selectAll();
    }
    return false;
}

void frmOptions::recurseClicked(bool on)
{
    if (on)
        ui->Check7->setChecked(true);
}

void frmOptions::applyOptions()
{
    ZipOptions &o = ActiveZipOptions;
    o.addComment = checked(ui->Check1);
    o.deleteSources = checked(ui->Check2);
    o.encrypt = checked(ui->Check3);
    o.encryptMethod = qint16(ui->Combo1->currentIndex() == 1 ? 1 : 0);
    o.multipleDisks = checked(ui->Check5);
    o.volumeSize = VolumeSize::parse(ui->Combo2->currentText()).value_or(0);
    o.recurseFolders = checked(ui->Check6);
    SecretHold::wipe(o.password);
    o.password = ui->Text1->text();
    notePasswordsHeld();
    o.storeFolderNames = checked(ui->Check7);
    o.useTempPath = checked(ui->Check8);
    o.tempPath = ui->Text3->text();
    o.compressionLevel = qint16(ui->HScroll1->value());
    o.shortenNames = checked(ui->Check9);
    const QString comment = ui->Text2->toPlainText();
    if (comment != commentPlaceholder())
        o.commentText = comment;
    if (ui->Option1->isChecked())
        o.zipAction = 4;
    else if (ui->Option2->isChecked())
        o.zipAction = 1;
    else if (ui->Option3->isChecked())
        o.zipAction = 3;
}

void frmOptions::saveSettings()
{
    const auto flag = [](const QCheckBox *box) { return QString::number(checked(box)); };
    writeZipSetting(Key::Delete, flag(ui->Check2));
    writeZipSetting(Key::Encrypt, flag(ui->Check3));
    writeZipSetting(Key::EncryptMethod, QString::number(ui->Combo1->currentIndex() == 1 ? 1 : 0));
    writeZipSetting(Key::Multiple, flag(ui->Check5));
    writeZipSetting(Key::VolumeSize, ui->Combo2->currentText().simplified());
    writeZipSetting(Key::Recurse, flag(ui->Check6));
    writeZipSetting(Key::Store, flag(ui->Check7));
    writeZipSetting(Key::Comment, flag(ui->Check1));
    writeZipSetting(Key::TempFlag, flag(ui->Check8));
    writeZipSetting(Key::Compression, QString::number(ui->HScroll1->value()));
    writeZipSetting(Key::Shorten, flag(ui->Check9));
    if (!writeProtected(QString::fromLatin1(Section::ZipOptions),
                        QString::fromLatin1(Key::EncryptCode), ui->Text1->text()) &&
        !ui->Text1->text().isEmpty())
        msgBox(FormText::passwordNotStored(), MsgBox::Exclamation);
    const QString comment = ui->Text2->toPlainText();
    if (comment != commentPlaceholder())
        writeZipSetting(Key::CommentText, comment);
    writeZipSetting(Key::TempPath, ui->Text3->text());
}
