#pragma once

class frmZip;

/// Waits `ms` milliseconds while windows keep painting; user input waits until it ends.
void waitPainting(int ms);

/// The Add Files dialog's OK: turns its list and the zip options in effect into a request for
/// runAdd, then shows the archive in its window and closes the dialog. A failed run shows the
/// control's message and leaves the dialog open with its list.
void runZip(frmZip &form);
