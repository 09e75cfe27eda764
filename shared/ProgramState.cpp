#include "shared/ProgramState.h"

#include "engine/NameCodePage.h"
#include "engine/SecretHold.h"

ZipOptions ActiveZipOptions;
UnzipOptions ActiveUnzipOptions;
std::array<QString, 51> unzipErrorText;
std::array<QString, 22> zipErrorText;
bool messageTablesLoaded = false;
qint16 deleteConfirmed = 0;
qint16 alwaysUnzip = 0;

void notePasswordsHeld()
{
    SecretHold::set(&ActiveZipOptions, !ActiveZipOptions.password.isEmpty());
    SecretHold::set(&ActiveUnzipOptions, !ActiveUnzipOptions.password.isEmpty());
}

void resetSharedState()
{
    SecretHold::wipe(ActiveZipOptions.password);
    SecretHold::wipe(ActiveUnzipOptions.password);
    ActiveZipOptions = ZipOptions{};
    ActiveUnzipOptions = UnzipOptions{};
    notePasswordsHeld();
    unzipErrorText.fill(QString());
    zipErrorText.fill(QString());
    messageTablesLoaded = false;
    deleteConfirmed = 0;
    alwaysUnzip = 0;
    NameCodePage::set(NameCodePage::Automatic);
}
