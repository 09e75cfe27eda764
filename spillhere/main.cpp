#include "platform/InfoOptions.h"
#include "platform/ProgramName.h"
#include "shared/ProgramIcon.h"
#include "platform/Translations.h"
#include "spillhere/SpillHere.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Answered before the application object, so they work without a display.
    if (answerInfoOption(argc, argv, CommandName::SpillHere))
        return 0;
    QApplication app(argc, argv);
    useProgramIcon();
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    loadTranslations();
    return runSpillHere(QApplication::arguments().mid(1));
}
