#pragma once

#include <QListWidget>

/// The folder list: the chain of folders from the root down to the current folder, each one
/// step further in, followed by the current folder's subfolders. Opening an entry (double click
/// or Enter) makes it the current folder; Enter does nothing else, so it never presses the
/// dialog's default button.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return path_; }
    /// Makes `path` the current folder and lists it; emits pathChanged when it changes.
    void setPath(const QString &path);
    /// The full path of row `row`.
    QString pathAt(int row) const;

signals:
    void pathChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();

    QString path_;
};
