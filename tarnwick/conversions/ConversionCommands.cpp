/*
 * Ties two menu entries to their conversions; the handlers act on the window passed in and ignore
 * the index.
 */
#include "tarnwick/conversions/ConversionCommands.h"

#include "tarnwick/archive/Commands.h"
#include "tarnwick/conversions/PkzipConversion.h"
#include "tarnwick/conversions/SelfExtractor.h"

void registerConversionCommands()
{
    setCommandHandler(QStringLiteral("mnuConvert"), -1,
                      [](Form1 &window, int) { convertToPkzip(window); });
    // Index 7 picks the entry within mnuActionItem.
    setCommandHandler(QStringLiteral("mnuActionItem"), 7,
                      [](Form1 &window, int) { makeSelfExtractor(window); });
}
