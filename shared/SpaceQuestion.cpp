#include "shared/SpaceQuestion.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/SpaceTexts.h"

#include <QDir>

#include <iterator>

QString spaceSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::fromLatin1(SpaceBytesText).arg(bytes);
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    // 1023.96 KB would show as "1024.0 KB": move up before rounding does.
    while (value >= 1023.95 && unit + 1 < std::size(SpaceUnits)) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(SpaceUnits[unit]);
}

void SpaceAsker::answer(Unzip::Callback &event)
{
    if (agreed_) {
        event.reply = 1;
        return;
    }
    const QString text = QString::fromLatin1(SpaceQuestionText)
                             .arg(spaceSizeText(event.neededBytes), spaceSizeText(event.freeBytes),
                                  QDir::toNativeSeparators(QDir::cleanPath(event.arg5)));
    agreed_ = msgBox(text, MsgBox::YesNo | MsgBox::Exclamation) == MsgBox::Yes;
    event.reply = agreed_ ? 1 : 0;
}
