#include "tarnwick/forms/frmUnzipOpt.h"

#include "engine/NameCodePage.h"
#include "engine/SecretHold.h"
#include "platform/Dialogs.h"
#include "shared/ProgramState.h"
#include "shared/Settings.h"
#include "tarnwick/forms/FormTexts.h"

#include "ui_frmUnzipOpt.h"

#include <algorithm>

namespace {
const QString section = QLatin1String(Section::UnZipOptions);

bool storedFlag(const char *key)
{
    return readFlag(section, QLatin1String(key)) == 1;
}

qint16 flagOf(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

// Combo1 lists Automatic, then the offered code pages in their order.
int codePageIndex(int codePage)
{
    const auto &pages = NameCodePage::offered;
    const auto at = std::find(pages.begin(), pages.end(), codePage);
    return at == pages.end() ? 0 : int(at - pages.begin()) + 1;
}

// Stored as the number is written, with its leading blank.
QString storedText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0");
}
} // namespace

frmUnzipOpt::frmUnzipOpt(QWidget *parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmUnzipOpt>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 300, true, false});

    connect(ui->Check1, &QCheckBox::toggled, this, &frmUnzipOpt::decryptClicked);
    connect(ui->Command1, &QPushButton::clicked, this, &frmUnzipOpt::okClicked);
    connect(ui->Command3, &QPushButton::clicked, this, &frmUnzipOpt::saveClicked);
    connect(ui->Command2, &QPushButton::clicked, this, &QDialog::reject);

    ui->Check3->setChecked(storedFlag(Key::Restore));
    ui->Check1->setChecked(storedFlag(Key::Decrypt));
    ui->Text1->setText(readProtected(section, QLatin1String(Key::DecryptCode)));
    // A saved "Update Only" comes back like the other two choices.
    ui->Check4->setChecked(storedFlag(Key::Update));
    ui->Check5->setChecked(storedFlag(Key::AskReplace));
    ui->Combo1->setCurrentIndex(codePageIndex(storedNameCodePage()));
}

int frmUnzipOpt::chosenCodePage() const
{
    const int index = ui->Combo1->currentIndex();
    return index >= 1 && index <= int(NameCodePage::offered.size())
               ? NameCodePage::offered[size_t(index - 1)]
               : NameCodePage::Automatic;
}

frmUnzipOpt::~frmUnzipOpt() = default;

void frmUnzipOpt::decryptClicked()
{
    const bool on = ui->Check1->isChecked();
    ui->Text1->setEnabled(on);
    if (on)
        ui->Text1->setFocus();
}

void frmUnzipOpt::okClicked()
{
    ActiveUnzipOptions.decrypt = flagOf(ui->Check1);
    ActiveUnzipOptions.update = flagOf(ui->Check4);
    ActiveUnzipOptions.restore = flagOf(ui->Check3);
    ActiveUnzipOptions.askReplace = flagOf(ui->Check5);
    SecretHold::wipe(ActiveUnzipOptions.password);
    ActiveUnzipOptions.password = ui->Text1->text();
    notePasswordsHeld();
    const bool codePageChanged = ActiveUnzipOptions.nameCodePage != chosenCodePage();
    ActiveUnzipOptions.nameCodePage = chosenCodePage();
    accept();
    if (codePageChanged)
        emit nameCodePageChanged();
}

void frmUnzipOpt::saveClicked()
{
    writeSetting(section, QLatin1String(Key::Restore), storedText(ui->Check3));
    writeSetting(section, QLatin1String(Key::Decrypt), storedText(ui->Check1));
    writeSetting(section, QLatin1String(Key::Update), storedText(ui->Check4));
    writeSetting(section, QLatin1String(Key::AskReplace), storedText(ui->Check5));
    if (!writeProtected(section, QLatin1String(Key::DecryptCode), ui->Text1->text()) &&
        !ui->Text1->text().isEmpty())
        msgBox(FormText::passwordNotStored(), MsgBox::Exclamation);
    writeSetting(section, QLatin1String(Key::NameCodePage), QString::number(chosenCodePage()));
}
