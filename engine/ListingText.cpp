#include "engine/ListingText.h"

#include "engine/CentralDirectory.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <mutex>

namespace {

// Two digits, wrapping like the two-digit year of the text.
inline void put2(char *out, unsigned value)
{
    out[0] = char('0' + (value / 10) % 10);
    out[1] = char('0' + value % 10);
}

} // namespace

void writeDosDateTime(char *out, std::uint16_t dosDate, std::uint16_t dosTime)
{
    put2(out, (dosDate >> 5) & 0x0f);
    out[2] = '/';
    put2(out + 3, dosDate & 0x1f);
    out[5] = '/';
    put2(out + 6, (1980u + (dosDate >> 9)) % 100);
    out[8] = ' ';
    out[9] = ' ';
    put2(out + 10, dosTime >> 11);
    out[12] = ':';
    put2(out + 13, (dosTime >> 5) & 0x3f);
}

QString dosDateTimeText(std::uint16_t dosDate, std::uint16_t dosTime)
{
    char text[dosDateTimeLength];
    writeDosDateTime(text, dosDate, dosTime);
    return QString::fromLatin1(text, dosDateTimeLength);
}

QString storedNameText(const CdEntry &entry)
{
    return entry.name();
}

QString commentText(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    return utf8.hasError() ? fromCodePage437(raw) : text;
}

void pinLocalTimeZone()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
            return;
        qputenv("TZ", ":/etc/localtime");
        tzset();
    });
}
