#pragma once

#include <QListWidget>

/// The file list: the names of the files of one folder that match a pattern, sorted by name.
class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QString path() const { return path_; }
    /// Lists the files of `path`.
    void setPath(const QString &path);
    QString pattern() const { return pattern_; }
    /// Name patterns separated by ";" ("*.zip;*.exe"); "*.*" matches every name.
    void setPattern(const QString &pattern);
    /// Lists hidden (and, where the system has them, system) files too.
    void setShowHidden(bool show);
    bool showHidden() const { return showHidden_; }
    /// Reads the folder again.
    void refresh();

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    bool showHidden_ = false;
};
