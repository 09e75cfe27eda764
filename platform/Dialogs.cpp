#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

DialogResponder *installedResponder = nullptr;

struct ButtonSet
{
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
};

ButtonSet buttonSet(int flags)
{
    using B = QMessageBox;
    switch (flags & MsgBox::ButtonsMask) {
    case MsgBox::OkCancel:
        return {{B::Ok, B::Cancel}, B::Cancel};
    case MsgBox::AbortRetryIgnore:
        return {{B::Abort, B::Retry, B::Ignore}, B::NoButton};
    case MsgBox::YesNoCancel:
        return {{B::Yes, B::No, B::Cancel}, B::Cancel};
    case MsgBox::YesNo:
        return {{B::Yes, B::No}, B::NoButton};
    case MsgBox::RetryCancel:
        return {{B::Retry, B::Cancel}, B::Cancel};
    default:
        return {{B::Ok}, B::Ok};
    }
}

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & MsgBox::IconMask) {
    case MsgBox::Critical:
        return QMessageBox::Critical;
    case MsgBox::Question:
        return QMessageBox::Question;
    case MsgBox::Exclamation:
        return QMessageBox::Warning;
    case MsgBox::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int replyFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgBox::Ok;
    case QMessageBox::Abort:
        return MsgBox::Abort;
    case QMessageBox::Retry:
        return MsgBox::Retry;
    case QMessageBox::Ignore:
        return MsgBox::Ignore;
    case QMessageBox::Yes:
        return MsgBox::Yes;
    case QMessageBox::No:
        return MsgBox::No;
    default:
        return MsgBox::Cancel;
    }
}

// A file dialog that keeps itself open while "path must exist" is asked and the chosen file's
// folder is missing.
class RequestFileDialog : public QFileDialog
{
public:
    RequestFileDialog(QWidget *owner, bool pathMustExist)
        : QFileDialog(owner), pathMustExist_(pathMustExist)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (pathMustExist_ && !chosen.isEmpty()) {
            const QFileInfo info(chosen.first());
            if (!info.isDir() && !info.absoluteDir().exists())
                return;
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist_;
};

} // namespace

int msgBox(const QString &text, int flags)
{
    if (installedResponder)
        return installedResponder->messageBox(text, flags);

    QMessageBox box(iconFor(flags), QString::fromLatin1(ProgramName), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const ButtonSet set = buttonSet(flags);
    for (QMessageBox::StandardButton b : set.buttons)
        box.addButton(b);
    int defaultIndex = 0;
    if (flags & MsgBox::DefaultButton3)
        defaultIndex = 2;
    else if (flags & MsgBox::DefaultButton2)
        defaultIndex = 1;
    if (defaultIndex >= set.buttons.size())
        defaultIndex = 0;
    box.setDefaultButton(set.buttons.at(defaultIndex));
    if (set.escape != QMessageBox::NoButton)
        box.setEscapeButton(set.escape);
    box.exec();
    // A box closed without any button (only possible where there is no escape button) counts
    // as the last button, the most cautious one of each set.
    QAbstractButton *clicked = box.clickedButton();
    const QMessageBox::StandardButton button =
        clicked ? box.standardButton(clicked) : set.buttons.constLast();
    return replyFor(button);
}

std::optional<bool> askWithCheckBox(const QString &text, const QString &checkText)
{
    if (installedResponder)
        return installedResponder->checkBoxQuestion(text, checkText);
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(ProgramName), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    auto *check = new QCheckBox(checkText, &box);
    box.setCheckBox(check);
    if (box.exec() != QMessageBox::Yes)
        return std::nullopt;
    return check->isChecked();
}

QStringList toQtNameFilters(const QStringList &pairs)
{
    QStringList filters;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString description = pairs.at(i).trimmed();
        QStringList patterns = pairs.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        const QString given = patterns.join(QLatin1Char(' '));
#ifndef Q_OS_WIN
        // "*.*" means every file to DOS; here it would miss the names without a dot.
        for (QString &p : patterns) {
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
#endif
        const QString joined = patterns.join(QLatin1Char(' '));
        // Descriptions often name their patterns already: "Zip Files (*.zip)".
        const QString suffix = QLatin1String(" (") + joined + QLatin1Char(')');
        const QString named = QLatin1Char('(') + given + QLatin1Char(')');
        if (description.endsWith(named))
            filters << description.left(description.size() - named.size()) + suffix.mid(1);
        else
            filters << description + suffix;
    }
    return filters;
}

std::optional<QString> openFileDialog(QWidget *owner, const FileDialogRequest &request)
{
    if (installedResponder)
        return installedResponder->openFile(request);

    const bool fileMustExist = request.flags & FileDialogFlag::FileMustExist;
    const bool pathMustExist = request.flags & FileDialogFlag::PathMustExist;
    RequestFileDialog dialog(owner, pathMustExist && !fileMustExist);
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = toQtNameFilters(request.filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = request.filterIndex - 1;
        dialog.selectNameFilter(filters.at(index >= 0 && index < filters.size() ? index : 0));
    }
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    QString suffix = request.defaultExt;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chosen.first());
}

QString browseForFolder(QWidget *owner, const QString &title)
{
    if (installedResponder)
        return installedResponder->browseFolder(title);

    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}

void setDialogResponder(DialogResponder *responder)
{
    installedResponder = responder;
}

DialogResponder *dialogResponder()
{
    return installedResponder;
}
