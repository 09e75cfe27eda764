#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace Unzip {
struct Callback;
}

/// The window that asks before an existing file is replaced: the file, then the existing file
/// and the entry in two rows whose sizes and dates stand in columns, so the two compare at a
/// glance; Yes, No, Yes to All and No to All in that order, No the default (and Escape's).
class ReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    ReplaceDialog(const Unzip::Callback &event, QWidget *parent);

    /// Shows the window modally; a ReplaceReply.
    int ask();

    QLabel *question() const { return question_; }
    /// Sizes and dates: row 0 the existing file, row 1 the entry.
    QLabel *size(int row) const { return sizes_[row]; }
    QLabel *date(int row) const { return dates_[row]; }
    /// Yes, No, Yes to All, No to All.
    QPushButton *button(int index) const { return buttons_[index]; }

private:
    QLabel *question_ = nullptr;
    QLabel *sizes_[2] = {};
    QLabel *dates_[2] = {};
    QPushButton *buttons_[4] = {};
    int reply_;
};
