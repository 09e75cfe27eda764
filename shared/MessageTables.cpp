#include "shared/MessageTables.h"

#include "shared/ProgramState.h"

#include "engine/ResultCodes.h"
#include "engine/ZipMethodNames.h"
#include "platform/ProgramName.h"

#include <QCoreApplication>

#include <cstddef>
#include <tuple>

namespace {

// The one definition of each code's text, keyed by the code. A code missing here fails the
// build; the checks below keep every code's text present.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

/// The text of an unzip code: the table's text (empty for success) for codes of the table, the
/// engine's own text for codes from 60 on; null for a number that is no code.
constexpr const char *unzipText(UnzipCode::Code code)
{
    switch (code) {
    case UnzipCode::Success:
        return "";
    case UnzipCode::UnexpectedEnd:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Unexpected end of zip file");
    case UnzipCode::StructureInvalid:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Zip file structure invalid");
    case UnzipCode::OutOfMemory:
    case UnzipCode::MemoryExhausted:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Out of memory");
    case UnzipCode::FileNotFound:
        return QT_TRANSLATE_NOOP("UnzipMessage", "File not found");
    case UnzipCode::NoFiles:
        return QT_TRANSLATE_NOOP("UnzipMessage", "No files to test, UNZIP_EXTRACT, etc.");
    case UnzipCode::IndexOutOfBounds:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Index out of bounds");
    case UnzipCode::CreateOutputFailed:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Error creating output file");
    case UnzipCode::OpenArchiveFailed:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Error opening archive");
    case UnzipCode::BadCrc:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Bad CRC");
    case UnzipCode::AppCancelled:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Application cancelled operation");
    case UnzipCode::SkippedEncrypted:
        return QT_TRANSLATE_NOOP("UnzipMessage", "File skipped, encrypted");
    case UnzipCode::UnknownMethod:
        return QT_TRANSLATE_NOOP("UnzipMessage", "File skipped, unknown compression method");
    case UnzipCode::BadPassword:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Bad or missing decrypt code");
    case UnzipCode::Busy:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Busy, can't enter now");
    case UnzipCode::VolumeId:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Can't UNZIP_EXTRACT a Volume ID item");
    case UnzipCode::CommandSyntax:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Command syntax error");
    case UnzipCode::Cancelled:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Operation cancelled");
    case UnzipCode::Skipped:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Operation skipped");
    case UnzipCode::DiskFull:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Disk full");
    case UnzipCode::NameOutside:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Entry name outside the destination, skipped");
    case UnzipCode::LinkOutside:
        return QT_TRANSLATE_NOOP("UnzipMessage",
                                 "Link target outside the destination, stored as a file");
    case UnzipCode::NameMismatch:
        return QT_TRANSLATE_NOOP("UnzipMessage",
                                 "Entry names differ between headers, central name used");
    case UnzipCode::NameInvalid:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Entry name not usable, skipped");
    case UnzipCode::VolumeMissing:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Volume missing from a split set");
    case UnzipCode::SplitEntryUnsupported:
        return QT_TRANSLATE_NOOP("UnzipMessage",
                                 "Encrypted or unusually packed entry in a split set, skipped");
    case UnzipCode::ReplacesArchive:
        return QT_TRANSLATE_NOOP("UnzipMessage",
                                 "Entry would replace the archive being read, skipped");
    case UnzipCode::SameName:
        return QT_TRANSLATE_NOOP(
            "UnzipMessage",
            "These entries have the same name as an earlier one; the later one was kept");
    case UnzipCode::FileFolderClash:
        return QT_TRANSLATE_NOOP(
            "UnzipMessage", "These entries clash with an earlier file or folder of the same name; "
                            "the earlier one was kept");
    case UnzipCode::LinkTooLong:
        return QT_TRANSLATE_NOOP("UnzipMessage", "Link target too long, skipped");
    }
    return nullptr;
}

/// The text of a zip code: the table's text (empty for success) for codes of the table, the
/// engine's own text for codes from 60 on; null for a number that is no code.
constexpr const char *zipText(ZipCode::Code code)
{
    switch (code) {
    case ZipCode::Success:
        return "";
    case ZipCode::Busy:
        return QT_TRANSLATE_NOOP("ZipMessage", "Busy, can't enter now");
    case ZipCode::UnexpectedEnd:
        return QT_TRANSLATE_NOOP("ZipMessage", "Unexpected end of zip file");
    case ZipCode::StructureInvalid:
        return QT_TRANSLATE_NOOP("ZipMessage", "Zip file structure invalid");
    case ZipCode::OutOfMemory:
        return QT_TRANSLATE_NOOP("ZipMessage", "Out of memory");
    case ZipCode::InternalError:
        return QT_TRANSLATE_NOOP("ZipMessage", "Internal logic error");
    case ZipCode::EntryTooBig:
        return QT_TRANSLATE_NOOP("ZipMessage", "Entry too big to split");
    case ZipCode::BadComment:
        return QT_TRANSLATE_NOOP("ZipMessage", "Invalid comment format");
    case ZipCode::ArchiveInvalid:
        return QT_TRANSLATE_NOOP("ZipMessage", "Zip file invalid or insufficient memory");
    case ZipCode::Cancelled:
        return QT_TRANSLATE_NOOP("ZipMessage", "Application cancelled operation");
    case ZipCode::TempFileFailure:
        return QT_TRANSLATE_NOOP("ZipMessage", "Temporary file failure");
    case ZipCode::InputReadFailure:
        return QT_TRANSLATE_NOOP("ZipMessage", "Input file read failure");
    case ZipCode::NothingToDo:
        return QT_TRANSLATE_NOOP("ZipMessage", "Nothing to do!");
    case ZipCode::MissingArchive:
        return QT_TRANSLATE_NOOP("ZipMessage", "Missing or empty zip file");
    case ZipCode::WriteFailure:
        return QT_TRANSLATE_NOOP("ZipMessage", "Output file write failure, possible disk full");
    case ZipCode::CreateFailed:
        return QT_TRANSLATE_NOOP("ZipMessage", "Could not create output file");
    case ZipCode::InvalidParameters:
        return QT_TRANSLATE_NOOP("ZipMessage", "Invalid control parameters");
    case ZipCode::NotCompleted:
        return QT_TRANSLATE_NOOP("ZipMessage", "Could not complete operation");
    case ZipCode::FileNotFound:
        return QT_TRANSLATE_NOOP("ZipMessage", "File not found or no read permission");
    case ZipCode::MediaError:
        return QT_TRANSLATE_NOOP("ZipMessage", "Media Error");
    case ZipCode::InvalidMultiVolume:
        return QT_TRANSLATE_NOOP("ZipMessage", "Invalid Multi-Volume control parameters");
    case ZipCode::MultiVolumeUsage:
        return QT_TRANSLATE_NOOP("ZipMessage", "Improper usage of Multi-Volume Zip file");
    case ZipCode::ArchiveInUse:
        return QT_TRANSLATE_NOOP("ZipMessage", "The archive is in use by another program");
    }
    return nullptr;
}

#pragma GCC diagnostic pop

constexpr std::size_t unzipTableSize = std::tuple_size_v<decltype(unzipErrorText)>;
constexpr std::size_t zipTableSize = std::tuple_size_v<decltype(zipErrorText)>;

// Every code but success has a text, and a code has a text of its own table: the table codes
// fit the table, no code lies between the table and the engine's own codes, and none after
// the last one (up to a margin far past it).
template <typename Code>
constexpr bool textsComplete(const char *(*text)(Code), int tableSize, int firstOwn, int lastOwn)
{
    for (int n = 0; n <= lastOwn + 100; ++n) {
        const char *t = text(Code(n));
        const bool isCode = n < tableSize ? t != nullptr : n >= firstOwn && n <= lastOwn;
        if ((t != nullptr) != isCode)
            return false;
        if (isCode && n != 0 && t[0] == '\0')
            return false;
    }
    return text(Code(0))[0] == '\0';
}

static_assert(UnzipCode::DiskFull + 1 == int(unzipTableSize), "the unzip table ends at 50");
static_assert(textsComplete(&unzipText, int(unzipTableSize), UnzipCode::FirstEngineCode,
                            UnzipCode::LastEngineCode),
              "every unzip code has its text");
static_assert(ZipCode::LastCode + 1 == int(zipTableSize), "the zip table ends at 21");
static_assert(textsComplete(&zipText, int(zipTableSize), ZipCode::FirstEngineCode,
                            ZipCode::LastEngineCode),
              "every zip code has its text");

const char unzipContext[] = "UnzipMessage";
const char zipContext[] = "ZipMessage";

/// A table's text in the language in effect; the empty text stays empty (it is no message).
QString translated(const char *context, const char *text)
{
    if (!text)
        return QString();
    return *text ? QCoreApplication::translate(context, text) : QString::fromLatin1("");
}

template <typename Code, std::size_t N>
void fill(std::array<QString, N> &table, const char *(*text)(Code), const char *context)
{
    for (std::size_t i = 0; i < N; ++i)
        table[i] = translated(context, text(Code(i)));
}

template <std::size_t N> QString lookup(const std::array<QString, N> &table, int code)
{
    if (!messageTablesLoaded)
        loadErrorMessages();
    if (code < 0 || std::size_t(code) >= N)
        return QString();
    return table[std::size_t(code)];
}

} // namespace

void loadErrorMessages()
{
    fill(unzipErrorText, &unzipText, unzipContext);
    fill(zipErrorText, &zipText, zipContext);
    messageTablesLoaded = true;
}

QString unzipErrorLookup(int code)
{
    return lookup(unzipErrorText, code);
}

QString zipErrorLookup(int code)
{
    if (code >= ZipCode::FirstEngineCode && code <= ZipCode::LastEngineCode)
        return translated(zipContext, zipText(ZipCode::Code(code)));
    return lookup(zipErrorText, code);
}

namespace {
QString zipPrefix()
{
    return QCoreApplication::translate("MessageTables", "ZIP error: ");
}

QString unzipCodeText(int code)
{
    return code >= UnzipCode::FirstEngineCode ? engineMessage(code) : unzipErrorLookup(code);
}
} // namespace

QString engineMessage(int code)
{
    if (code < UnzipCode::FirstEngineCode || code > UnzipCode::LastEngineCode)
        return QString();
    return translated(unzipContext, unzipText(UnzipCode::Code(code)));
}

QString unzipMessage(int code)
{
    return QCoreApplication::translate("MessageTables", "UNZIP error: ") + unzipCodeText(code);
}

QString zipMessage(int code)
{
    return zipPrefix() + zipErrorLookup(code);
}

QString unzipMessageAsZip(int code)
{
    return zipPrefix() + unzipCodeText(code);
}

QString unreadableMethodText(int method)
{
    const char *name = zipMethodName(method);
    const QString program = QString::fromLatin1(ProgramName);
    if (name)
        return QCoreApplication::translate("MessageTables",
                                           "This entry uses the %1 method, which %2 cannot read")
            .arg(QString::fromLatin1(name), program);
    return QCoreApplication::translate("MessageTables",
                                       "This entry uses method %1, which %2 cannot read")
        .arg(method)
        .arg(program);
}

QString notArchiveFileText(const QString &path)
{
    return QCoreApplication::translate("MessageTables",
                                       "%1 is not a file that can be read as an archive.")
        .arg(path);
}

QString withFailureDetail(const QString &message, const FailureDetail &detail)
{
    if (detail.isEmpty())
        return message;
    if (detail.notRegularFile)
        return message + QLatin1Char('\n') + notArchiveFileText(detail.path);
    QString text = message + QLatin1Char('\n') + detail.path;
    const QString reason = detail.reason.isEmpty() && detail.method >= 0
                               ? unreadableMethodText(detail.method)
                               : detail.reason;
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}
