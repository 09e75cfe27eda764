#include "tarnwick/preferences/PreferencesDialog.h"

#include "platform/Dialogs.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmPref.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/preferences/Association.h"
#include "tarnwick/preferences/PreferencesTexts.h"
#include "tarnwick/preferences/ProgramFile.h"

#include <QAction>

namespace {

const QString section = QLatin1String(Section::Preferences);

QString preference(const char *key)
{
    return readSetting(section, QLatin1String(key));
}

void storePreference(const char *key, const QString &text)
{
    writeSetting(section, QLatin1String(key), text);
}

// A check box holds only on and off: a stored 1 is on, any other number off.
bool storedFlag(const char *key)
{
    return readFlag(section, QLatin1String(key)) == 1;
}

QString flagText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void showConvertEverywhere()
{
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        if (archiveWindows[slot] && !slotClosed[slot])
            archiveWindows[slot]->menuItem(QStringLiteral("mnuConvert"))->setVisible(true);
    }
}

} // namespace

PreferencesHandlers::PreferencesHandlers(frmPref &form) : QObject(&form), form_(form)
{
    Ui::frmPref &ui = *form.ui;
    // Setting a box from the program runs its handler too, as a click does.
    connect(ui.Check3, &QCheckBox::toggled, this, &PreferencesHandlers::associateClicked);
    connect(ui.Check4, &QCheckBox::toggled, this, &PreferencesHandlers::conversionClicked);
    connect(ui.Check5, &QCheckBox::toggled, this, &PreferencesHandlers::zip2exeClicked);
    connect(ui.Command2, &QPushButton::clicked, this, &PreferencesHandlers::browseClicked);
    connect(ui.Command1, &QPushButton::clicked, this, &PreferencesHandlers::okClicked);
    connect(ui.Command3, &QPushButton::clicked, &form, &QDialog::reject);
    load();
}

void PreferencesHandlers::load()
{
    Ui::frmPref &ui = *form_.ui;
    loading = 1;
    const QString viewer = preference(Key::Viewer);
    ui.Text1->setText(viewer.isEmpty() ? defaultViewerText() : viewer);
    ui.Check1->setChecked(storedFlag(Key::FullScreen));
    ui.Check2->setChecked(storedFlag(Key::AutoUnZip));
    // On when the association is stored as on, which also makes OK register it again.
    ui.Check3->setChecked(storedFlag(Key::Associate));
    ui.Check4->setChecked(storedFlag(Key::Conversion));
    ui.Check5->setChecked(!preference(Key::Zip2exePath).isEmpty());
    ui.Check6->setChecked(storedFlag(Key::Splash));
    ui.Check7->setChecked(storedFlag(Key::ViewerDefault));
    // The placement and the pointer move come with the form's first showing.
    loading = 0;
}

void PreferencesHandlers::associateClicked()
{
    pendingAssociation = form_.ui->Check3->isChecked() ? 2 : 1;
}

void PreferencesHandlers::conversionClicked()
{
    QCheckBox *box = form_.ui->Check4;
    if (loading == 1 || !box->isChecked())
        return;
    const QString path = chooseProgramFile(PreferencesText::pkzipTitle());
    if (path.isEmpty()) {
        box->setChecked(false);
        return;
    }
    if (isProgramNamed(path, PreferencesText::pkzipName)) {
        storePreference(Key::ConversionPath, path);
        showConvertEverywhere();
        return;
    }
    msgBox(PreferencesText::invalidPath(), MsgBox::Exclamation);
    box->setChecked(false);
}

void PreferencesHandlers::zip2exeClicked()
{
    QCheckBox *box = form_.ui->Check5;
    if (loading == 1 || !box->isChecked())
        return;
    const QString path = chooseProgramFile(PreferencesText::zip2exeTitle());
    if (path.isEmpty()) {
        if (preference(Key::Zip2exePath).isEmpty())
            box->setChecked(false);
        return;
    }
    if (isProgramNamed(path, PreferencesText::zip2exeName)) {
        storePreference(Key::Zip2exePath, path);
        return;
    }
    msgBox(PreferencesText::invalidPath(), MsgBox::Exclamation);
    box->setChecked(false);
}

void PreferencesHandlers::browseClicked()
{
    const QString path = chooseProgramFile(PreferencesText::browseTitle());
    if (!path.isEmpty())
        form_.ui->Text1->setText(viewerPathText(path));
}

void PreferencesHandlers::okClicked()
{
    Ui::frmPref &ui = *form_.ui;
    storePreference(Key::Viewer, ui.Text1->text());
    storePreference(Key::ViewerDefault, flagText(ui.Check7));
    storePreference(Key::FullScreen, flagText(ui.Check1));
    storePreference(Key::AutoUnZip, flagText(ui.Check2));
    storePreference(Key::Associate, flagText(ui.Check3));
    storePreference(Key::Conversion, flagText(ui.Check4));
    storePreference(Key::Splash, flagText(ui.Check6));
    if (pendingAssociation == 2)
        registerAssociation();
    else if (pendingAssociation == 1)
        removeAssociation();
    form_.accept();
}

std::unique_ptr<frmPref> makePreferencesDialog()
{
    auto form = std::make_unique<frmPref>(mdiForm1());
    new PreferencesHandlers(*form);
    return form;
}

void preferencesCommand()
{
    const std::unique_ptr<frmPref> form = makePreferencesDialog();
    form->exec();
}

void registerPreferencesCommands()
{
    setCommandHandler(QStringLiteral("mnuOptionsItem"), 2,
                      [](Form1 &, int) { preferencesCommand(); });
}
