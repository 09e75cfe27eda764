#include "tarnwick/add/ZipAccess.h"

#include "engine/ZipControl.h"
#include "shared/PictureBox.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/add/AddRequest.h"
#include "tarnwick/add/ZipRun.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"

#include "tarnwick/forms/FormsUi.h"

#include <QPointer>

namespace {

QPointer<frmZip> &loadedForm()
{
    static QPointer<frmZip> form;
    return form;
}

// Events 8 and 9 go to the report of the run under way, the frame's unless a run put its own.
void showProgress(qint32 percent)
{
    currentReport().zipProgress(percent);
}

} // namespace

frmZip &zipForm()
{
    QPointer<frmZip> &form = loadedForm();
    if (form)
        return *form;
    form = new frmZip(mdiForm1());
    ZipControl *dz = form->DZ;
    QObject::connect(dz, &ZipControl::progress, form,
                     [](int, qint32 percent, int) { showProgress(percent); });
    QObject::connect(dz, &ZipControl::itemProgress, form,
                     [](int, qint32 percent, int) { showProgress(percent); });
    QObject::connect(dz, &ZipControl::entry, form,
                     [](const QString &name) { currentReport().entry(name); });
    QObject::connect(dz, &ZipControl::question, form, &answerZipQuestion);
    frmZip *self = form;
    QObject::connect(form->ui->cmdOK, &QPushButton::clicked, form, [self] { runZip(*self); });
    QObject::connect(form->ui->Command1, &QPushButton::clicked, form, &showZipOptions);
    // A form reached only for its control still places itself and moves the pointer.
    form->load();
    return *form;
}

void runZipAction(ZipControl &dz, int action)
{
    MDIForm1 *frame = mdiForm1();
    const bool barShown = frame && !frame->pb->isHidden();
    dz.set(Zip::Action, action);
    if (frame && !barShown && mdiForm1() == frame)
        frame->pb->hide();
}

frmZip *loadedZipForm()
{
    return loadedForm();
}

ZipControl &zipControl()
{
    return *zipForm().DZ;
}

void unloadZipForm()
{
    QPointer<frmZip> &form = loadedForm();
    if (!form)
        return;
    frmZip *gone = form;
    form = nullptr;
    if (gone->isVisible()) {
        // Inside its own modal run (a successful OK): end the run; delete once it has returned.
        gone->done(QDialog::Accepted);
        gone->deleteLater();
    } else {
        delete gone;
    }
}
