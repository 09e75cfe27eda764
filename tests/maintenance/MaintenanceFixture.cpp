#include "MaintenanceFixture.h"

#include "ArchiveBuilder.h"

#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QApplication>
#include <QListWidget>
#include <QtTest>

namespace AB = ArchiveBuilder;

bool MaintenanceFixture::setUp()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    if (!home->isValid() || !dir->isValid())
        return false;
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
    barHoldMs = 0;
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame))
        return false;
    frame->load();
    registerStartUpCommands();
    return true;
}

void MaintenanceFixture::tearDown()
{
    modals_.stop();
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

QString MaintenanceFixture::makeArchive(const Files &files, const QString &name,
                                        const QStringList &zipArguments)
{
    return AB::zipNewFiles(dir->filePath("source-" + name), dir->filePath(name), files,
                           zipArguments);
}

Form1 *MaintenanceFixture::listed(const QString &archive)
{
    listCommandLineArchive(archive);
    return archiveWindows[1];
}

void MaintenanceFixture::onModal(std::function<void(QWidget *)> act)
{
    modals_.onNext(std::move(act));
}

void MaintenanceFixture::selectRows(Form1 *window, const QList<int> &rows)
{
    window->List1->clearSelection();
    for (int row : rows)
        window->List1->setRowSelected(row, true);
}

QList<int> MaintenanceFixture::selectedRows(const Form1 *window)
{
    QList<int> rows;
    for (int i = 0; i < window->List1->count(); ++i) {
        if (window->List1->isRowSelected(i))
            rows.append(i);
    }
    return rows;
}

QStringList MaintenanceFixture::entryNames(const QString &archive)
{
    const auto listed = AB::run("zipinfo", {"-1", archive});
    if (listed.exitCode != 0)
        return {};
    return QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts);
}

bool MaintenanceFixture::peerTests(const QString &archive)
{
    return AB::unzip({"-tqq", archive}).exitCode == 0;
}

QByteArray MaintenanceFixture::entryBytes(const QString &archive, const QString &name)
{
    return AB::unzip({"-p", archive, name}).output;
}

QByteArray MaintenanceFixture::peerComment(const QString &archive)
{
    return AB::unzip({"-zq", archive}).output;
}
