#pragma once

class frmZip;
class ZipControl;

/// The Add Files dialog, loaded (hidden, its load steps run) when it is not loaded yet. It
/// carries the program's one zip control; its progress and questions go to the report of the
/// run under way (the frame's unless a run put its own).
frmZip &zipForm();
/// The loaded Add Files dialog, or null.
frmZip *loadedZipForm();
/// The zip control on the Add Files dialog, loading the dialog if needed.
ZipControl &zipControl();
/// Runs `action` of the zip control. Its events go to the current report; a frame bar that was
/// hidden before goes again once the action has ended, so it never stays full on screen.
void runZipAction(ZipControl &dz, int action);
/// Unloads the Add Files dialog: a showing one ends its modal run and goes once it returns.
void unloadZipForm();
