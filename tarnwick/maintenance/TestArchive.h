#pragma once

class Form1;

/// "&Test Archive Integrity": every row of `window` selected, the destination dialog shown with
/// the extraction run in test mode (it reports the outcome), the rows unselected afterwards
/// whether the dialog ran or was cancelled.
void testArchive(Form1 &window);
