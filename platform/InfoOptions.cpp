#include "platform/InfoOptions.h"

#include "platform/CommandLineTexts.h"
#include "platform/ProgramVersion.h"
#include "platform/Translations.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {
const char *commandOf(CommandName program)
{
    switch (program) {
    case CommandName::Tarnwick:
        return "tarnwick";
    case CommandName::SpillTo:
        return "spillto";
    case CommandName::SpillHere:
        return "spillhere";
    }
    return "tarnwick";
}

QString usageOf(CommandName program)
{
    switch (program) {
    case CommandName::SpillTo:
        return CommandLineText::spillToUsage();
    case CommandName::SpillHere:
        return CommandLineText::spillHereUsage();
    case CommandName::Tarnwick:
        break;
    }
    return CommandLineText::tarnwickUsage();
}
} // namespace

bool answerInfoOption(int argc, char *argv[], CommandName program)
{
    if (argc != 2)
        return false;
    const bool help = std::strcmp(argv[1], "--help") == 0;
    if (!help && std::strcmp(argv[1], "--version") != 0)
        return false;
    // A core application only, for the translation: no display is opened.
    QCoreApplication app(argc, argv);
    loadTranslations();
    const QString command = QString::fromLatin1(commandOf(program));
    const QString text =
        help ? usageOf(program).arg(command) + CommandLineText::options()
             : command + QLatin1Char(' ') + QLatin1String(ProgramVersion) + QLatin1Char('\n');
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return true;
}
