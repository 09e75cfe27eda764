// spillto_bench ARCHIVE DEST: runs spillto on ARCHIVE with DEST as the folder picked in its
// folder dialog, so bench/run_all can time it without a person. Any other question is a failed
// run: its text goes to stderr and it is answered No. Settings go to a private temporary home.
// Run it on the offscreen platform. The exit status is spillto's.
#include "platform/Dialogs.h"
#include "platform/ProgramName.h"
#include "spillto/SpillTo.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {
class FolderAnswer : public DialogResponder
{
public:
    explicit FolderAnswer(QString folder) : folder_(std::move(folder)) {}

    int messageBox(const QString &text, int) override { return refuse(text, MsgBox::No); }
    std::optional<QString> openFile(const FileDialogRequest &) override { return std::nullopt; }
    QString browseFolder(const QString &) override { return folder_; }
    int replaceQuestion(const QString &text) override { return refuse(text, MsgBox::No); }
    PasswordQuestionAnswer passwordQuestion(const QString &text) override
    {
        refuse(text, 0);
        return {};
    }

private:
    static int refuse(const QString &text, int reply)
    {
        std::fprintf(stderr, "asked: %s\n", text.toLocal8Bit().constData());
        return reply;
    }
    QString folder_;
};
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    if (argc != 3) {
        std::fprintf(stderr, "usage: spillto_bench ARCHIVE DEST\n");
        return 2;
    }
    FolderAnswer answer(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
    setDialogResponder(&answer);
    return runSpillTo({QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()});
}
