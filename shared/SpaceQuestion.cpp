#include "shared/SpaceQuestion.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/SpaceTexts.h"

#include <QDir>

QString spaceSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return SpaceText::bytes().arg(bytes);
    double value = double(bytes) / 1024;
    const auto units = SpaceText::units();
    std::size_t unit = 0;
    // 1023.96 KB would show as "1024.0 KB": move up before rounding does.
    while (value >= 1023.95 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + units[unit];
}

void SpaceAsker::answer(Unzip::Callback &event)
{
    if (agreed_) {
        event.reply = 1;
        return;
    }
    const QString text =
        SpaceText::question().arg(spaceSizeText(event.neededBytes), spaceSizeText(event.freeBytes),
                                  QDir::toNativeSeparators(QDir::cleanPath(event.arg5)));
    agreed_ = msgBox(text, MsgBox::YesNo | MsgBox::Exclamation) == MsgBox::Yes;
    event.reply = agreed_ ? 1 : 0;
}
