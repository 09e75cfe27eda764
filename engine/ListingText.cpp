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

QString format(unsigned month, unsigned day, unsigned year, unsigned hour, unsigned minute)
{
    char text[15];
    put2(text, month);
    text[2] = '/';
    put2(text + 3, day);
    text[5] = '/';
    put2(text + 6, year % 100);
    text[8] = ' ';
    text[9] = ' ';
    put2(text + 10, hour);
    text[12] = ':';
    put2(text + 13, minute);
    return QString::fromLatin1(text, 15);
}

} // namespace

QString dosDateTimeText(std::uint16_t dosDate, std::uint16_t dosTime)
{
    return format((dosDate >> 5) & 0x0f, dosDate & 0x1f, 1980 + (dosDate >> 9), dosTime >> 11,
                  (dosTime >> 5) & 0x3f);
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
