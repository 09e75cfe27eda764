#include "tarnwick/maintenance/TestArchive.h"

#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/extract/ExtractCommand.h"

void testArchive(Form1 &window)
{
    testMode = 1;
    ListingView *rows = window.List1;
    if (rows->count() > 0)
        rows->selectAll();
    rows->scrollToTop();
    showExtractDialog(window);
    if (rows->count() > 0)
        rows->clearSelection();
    testMode = 0;
}
