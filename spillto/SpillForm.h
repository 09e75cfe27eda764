#pragma once

#include "engine/ActionRunner.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include "shared/PasswordQuestion.h"
#include "shared/ReplaceQuestion.h"
#include "shared/SpaceQuestion.h"

#include <memory>

class CProgressBar;
class PictureBox;
class QPushButton;
class UnzipControl;
namespace Unzip {
struct Callback;
}

// The extract programs' forms; their own namespace keeps them apart from the main program's
// forms of the same names, so one binary can hold both.
namespace spill {

/// Which of the two extract programs a window belongs to.
enum class SpillKind {
    To,   ///< extracts into a folder the user picks
    Here, ///< extracts beside the archive
};

/// The extract programs' only window: a progress bar on `pb` while the unzip control `DUZ`
/// extracts. It also keeps the program's values, so a run can be repeated in one process.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(SpillKind kind, QWidget *parent = nullptr);
    ~Form1() override;

    PictureBox *pb() const { return pb_; }
    UnzipControl *duz() const { return duz_; }
    /// The window's one progress bar, made on first use.
    CProgressBar &progressBar();

    /// The archive to extract: the whole command line, unchanged.
    QString archivePath;
    /// The folder the user chose (spillto only), as the browser returned it.
    QString targetFolder;

    /// Sets the control up, runs the extraction, then shows the full bar for a second.
    void extractSelectedFiles();

    /// True when the run ended at a problem the user has seen already (a declined or failed
    /// repair), so nothing more is to be said.
    bool problemShown() const { return problemShown_; }

    /// Stops the extraction; shown on a row below the bar while it runs.
    QPushButton *cmdCancel() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showCancel(bool shown);
    bool repairIfDamaged();
    HeldInput duringRun(QObject *receiver, QEvent *event);

    void onProgress(int arg1, qint32 percent, int arg3);
    void onCallback(Unzip::Callback &event);
    void answerSpace(Unzip::Callback &event);

    SpillKind kind_;
    PictureBox *pb_ = nullptr;
    UnzipControl *duz_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QSize restSize_; // the window's size while nothing runs
    std::unique_ptr<CProgressBar> bar_;
    ReplaceAsker replace_;
    PasswordAsker password_;
    SpaceAsker space_;
    bool problemShown_ = false;
};

} // namespace spill
