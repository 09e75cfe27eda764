#include "shared/MessageTables.h"

#include "shared/ProgramState.h"

#include "engine/EngineMessages.h"
#include "engine/UnzipCodes.h"

#include <cstddef>

namespace {

// The one definition of each table: index, text. Codes not listed have no text.
struct Entry
{
    int code;
    const char *text;
};

constexpr Entry unzipTexts[] = {
    {2, "Unexpected end of zip file"},
    {3, "Zip file structure invalid"},
    {4, "Out of memory"},
    {5, "Out of memory"},
    {9, "File not found"},
    {11, "No files to test, UNZIP_EXTRACT, etc."},
    {25, "Index out of bounds"},
    {28, "Error creating output file"},
    {29, "Error opening archive"},
    {39, "Bad CRC"},
    {40, "Application cancelled operation"},
    {41, "File skipped, encrypted"},
    {42, "File skipped, unknown compression method"},
    {44, "Bad or missing decrypt code"},
    {45, "Busy, can't enter now"},
    {46, "Can't UNZIP_EXTRACT a Volume ID item"},
    {47, "Command syntax error"},
    {48, "Operation cancelled"},
    {49, "Operation skipped"},
    {50, "Disk full"},
};

constexpr Entry zipTexts[] = {
    {1, "Busy, can't enter now"},
    {2, "Unexpected end of zip file"},
    {3, "Zip file structure invalid"},
    {4, "Out of memory"},
    {5, "Internal logic error"},
    {6, "Entry too big to split"},
    {7, "Invalid comment format"},
    {8, "Zip file invalid or insufficient memory"},
    {9, "Application cancelled operation"},
    {10, "Temporary file failure"},
    {11, "Input file read failure"},
    {12, "Nothing to do!"},
    {13, "Missing or empty zip file"},
    {14, "Output file write failure, possible disk full"},
    {15, "Could not create output file"},
    {16, "Invalid control parameters"},
    {17, "Could not complete operation"},
    {18, "File not found or no read permission"},
    {19, "Media Error"},
    {20, "Invalid Multi-Volume control parameters"},
    {21, "Improper usage of Multi-Volume Zip file"},
};

template <std::size_t N, std::size_t M>
void fill(std::array<QString, N> &table, const Entry (&texts)[M])
{
    std::array<const char *, N> byCode{};
    for (const Entry &e : texts)
        byCode[std::size_t(e.code)] = e.text;
    for (std::size_t i = 0; i < N; ++i)
        table[i] = byCode[i] ? QString::fromLatin1(byCode[i]) : QString();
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
    fill(unzipErrorText, unzipTexts);
    fill(zipErrorText, zipTexts);
    messageTablesLoaded = true;
}

QString unzipErrorLookup(int code)
{
    return lookup(unzipErrorText, code);
}

QString zipErrorLookup(int code)
{
    return lookup(zipErrorText, code);
}

namespace {
const QString zipPrefix = QStringLiteral("ZIP error: ");

QString unzipText(int code)
{
    return code >= UnzipCode::FirstEngineCode ? engineMessage(code) : unzipErrorLookup(code);
}
} // namespace

QString unzipMessage(int code)
{
    return QStringLiteral("UNZIP error: ") + unzipText(code);
}

QString zipMessage(int code)
{
    return zipPrefix + zipErrorLookup(code);
}

QString unzipMessageAsZip(int code)
{
    return zipPrefix + unzipText(code);
}

QString withFailureDetail(const QString &message, const FailureDetail &detail)
{
    if (detail.isEmpty())
        return message;
    QString text = message + QLatin1Char('\n') + detail.path;
    if (!detail.reason.isEmpty())
        text += QStringLiteral(": ") + detail.reason;
    return text;
}
