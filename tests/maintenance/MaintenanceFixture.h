#pragma once

#include "ModalDriver.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class Form1;
class MDIForm1;
class QWidget;

using Files = QList<QPair<QString, QByteArray>>;

/// What every maintenance test stands on: a private home, a work folder, scripted dialogs, a
/// shown frame with the program's commands registered, and archives made by the peers.
class MaintenanceFixture
{
public:
    /// Call from init(); false when something could not be set up.
    bool setUp();
    /// Call from cleanup().
    void tearDown();

    /// An archive of `files` made by zip in the work folder.
    QString makeArchive(const Files &files, const QString &name = "archive.zip",
                        const QStringList &zipArguments = {});
    /// Lists `archive` in window 1, as the command line does.
    Form1 *listed(const QString &archive);
    /// Runs `act` on the next modal window once it shows; one at a time.
    void onModal(std::function<void(QWidget *)> act);
    /// Selects the rows of `window` at `rows`, and only those.
    static void selectRows(Form1 *window, const QList<int> &rows);
    /// The rows of `list` that are selected, in order.
    static QList<int> selectedRows(const Form1 *window);

    /// The stored names of `archive` as unzip lists them, in the archive's order.
    static QStringList entryNames(const QString &archive);
    /// True when unzip finds every entry of `archive` intact.
    static bool peerTests(const QString &archive);
    /// The bytes of one entry as unzip gives them.
    static QByteArray entryBytes(const QString &archive, const QString &name);
    /// The archive comment as unzip shows it.
    static QByteArray peerComment(const QString &archive);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;

private:
    ModalWatch modals_;
};
