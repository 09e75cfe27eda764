#include "tarnwick/archive/ResetUnzip.h"

#include "engine/NameCodePage.h"
#include "engine/UnzipControl.h"
#include "shared/Settings.h"
#include "tarnwick/archive/UnzipAccess.h"

void resetUnzipControl()
{
    resetUnzipControl(ActiveUnzipOptions, testMode == 1);
}

void resetUnzipControl(const UnzipOptions &options, bool test)
{
    using namespace Unzip;
    UnzipControl &duz = unzipControl();
    NameCodePage::set(options.nameCodePage);

    // The order of the stores matters to the control: the action first, the archive last.
    duz.set(Action, NoAction);
    duz.set(Prop5, false);
    duz.set(Prop19, false);
    if (options.decrypt == 1) {
        duz.set(UseDecryptCode, true);
        duz.set(DecryptCode, options.password);
    } else {
        duz.set(DecryptCode, QString());
        duz.set(UseDecryptCode, false);
    }
    duz.set(Destination, QString());
    duz.set(Prop18, false);
    duz.set(ResultCode, 0);
    duz.set(EntrySpec, QString());
    duz.set(Prop8, false);
    duz.set(AllSelected, false);
    duz.set(Prop22, true);
    duz.set(CurrentOnly, true);
    duz.set(Prop15, false);
    duz.set(DropFolders, options.restore != 1);
    duz.set(Prop10, false);
    duz.set(Prop11, false);
    duz.set(Prop14, true);
    duz.set(EntryCount, 0);
    duz.set(Comment, QString());
    duz.set(TestMode, test);
    duz.set(EntryIndex, -1);
    duz.set(Prop23, 1);
    duz.set(UpdateOnly, options.update == 1);
    for (Property p : {Encrypted, Method, EntryCrc, EntryNumber, CompressedSize})
        duz.set(p, 0);
    duz.set(DateTime, QString());
    duz.set(StoredName, QString());
    duz.set(FoundIndex, 0);
    duz.set(UncompressedSize, 0);
    duz.set(ArchivePath, QString());
    duz.set(Prop35, false);
    duz.set(Prop42, QString());
    for (Property p : {Prop50, Prop49, Prop47, Prop45, Prop46})
        duz.set(p, 0);
}
