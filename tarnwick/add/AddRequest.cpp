#include "tarnwick/add/AddRequest.h"

#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/ProgramName.h"
#include "shared/MessageTables.h"
#include "tarnwick/add/AddTexts.h"
#include "tarnwick/add/StagedArchive.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/OpenNewTexts.h"
#include "tarnwick/frame/RunReport.h"

#include <optional>

namespace {

// Copies the options into the control, in the order the control expects them.
void storeOptions(ZipControl &dz, const ZipOptions &o)
{
    using namespace Zip;
    dz.set(SetComment, o.addComment != 0);
    dz.set(CommentText, o.addComment != 0 ? o.commentText : QString());
    dz.set(DeleteSources, o.deleteSources != 0);
    dz.set(Encrypt, o.encrypt != 0);
    dz.set(Password, o.encrypt != 0 ? o.password : QString());
    dz.set(EncryptMethod, o.encryptMethod == 1 ? Aes256Encryption : TraditionalEncryption);
    dz.set(NameMode, o.shortenNames != 0 ? 96 : 64);
    if (o.multipleDisks != 0) {
        // Adding -32768 sets the top bit; a value that has it already would overflow and stays.
        const auto current = qint16(dz.get(MultiVolume).toInt());
        if (current >= 0)
            dz.set(MultiVolume, int(qint16(current - 32768)));
    } else {
        dz.set(MultiVolume, 0);
    }
    dz.set(VolumeSize, o.volumeSize);
    dz.set(UseTempFolder, o.useTempPath != 0);
    dz.set(TempFolder, o.useTempPath != 0 ? o.tempPath : QString());
    dz.set(Recurse, o.recurseFolders != 0);
    dz.set(NoFolderNames, o.storeFolderNames == 0);
}

} // namespace

int runAdd(const AddRequest &request, RunReport &report)
{
    const ReportScope scope(report);
    // A file being replaced stays until the new archive is complete: that one is written aside.
    std::optional<StagedArchive> staged;
    if (request.replacing) {
        staged.emplace(request.archive);
        if (!staged->isValid()) {
            report.message(request.archive + OpenNewText::couldNotReplace(), MsgBox::Exclamation);
            return ZipCode::CreateFailed;
        }
    }

    report.started();
    ZipControl &dz = zipControl();
    storeOptions(dz, request.options);
    const QString items = itemList(request.items);
    storeSelectionKind(dz, request.items, wordCount(items));
    dz.set(Zip::ItemList, items);
    dz.set(Zip::ArchivePath, staged ? staged->path() : request.archive);
    dz.set(Zip::Level, int(request.options.compressionLevel));
    const int action =
        request.options.zipAction != 0 ? int(request.options.zipAction) : int(Zip::Add);
    dz.set(Zip::Action, action);

    const int result = dz.get(Zip::ResultCode).toInt();
    if (result != ZipCode::Success) {
        report.ended(false);
        report.message(withFailureDetail(zipMessage(result), dz.lastFailure()),
                       MsgBox::Information);
        return result;
    }
    QString reason;
    if (staged && !staged->moveIntoPlace(&reason)) {
        report.ended(false);
        report.message(withFailureDetail(request.archive + OpenNewText::couldNotReplace(),
                                         {staged->path(), reason}),
                       MsgBox::Exclamation);
        return ZipCode::TempFileFailure;
    }
    report.ended(true);
    return ZipCode::Success;
}

QString itemList(const QStringList &entries)
{
    QStringList items;
    items.reserve(entries.size());
    for (const QString &entry : entries) {
        const bool bare = entry.contains(QLatin1Char('*')) && entry.contains(QLatin1Char('?'));
        items.append(bare ? entry : QLatin1Char('"') + entry + QLatin1Char('"'));
    }
    return items.join(QLatin1Char(' '));
}

int wordCount(const QString &list)
{
    return int(list.count(QLatin1Char(' '))) + 1;
}

void storeSelectionKind(ZipControl &control, const QStringList &entries, int words)
{
    const bool folderContent =
        words == 1 && !entries.isEmpty() && entries.first().endsWith(QStringLiteral("*.*"));
    control.set(Zip::SelectFiles, !folderContent);
    control.set(Zip::FolderContent, folderContent);
}

void answerZipQuestion(Zip::Question &question)
{
    question.reply = -1;
    question.title = QString::fromLatin1(ProgramName);
    if (question.kind == Zip::QuestionKind::Unreadable) {
        // Only the user knows whether the rest is worth adding without that file.
        if (currentReport().message(AddText::leaveOutQuestion(question.path),
                                    MsgBox::YesNo | MsgBox::Question) == MsgBox::Yes)
            question.reply = 1;
        return;
    }
    if (question.flag == -1)
        question.reply = 1;
    // Data in front of the entries (a self-extractor's program, or what "zip -A" keeps) stays in
    // front whatever the file is named, so changing such an archive is as safe as any other.
    if (question.message.contains(QStringLiteral("has a preamble")))
        question.reply = 1;
}
