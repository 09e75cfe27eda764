#pragma once

class frmZip;
class ZipControl;

/// The Add Files dialog, loaded (hidden, its load steps run) when it is not loaded yet. It
/// carries the program's one zip control; its events move the frame's progress bar and its
/// questions are answered for the host.
frmZip &zipForm();
/// The loaded Add Files dialog, or null.
frmZip *loadedZipForm();
/// The zip control on the Add Files dialog, loading the dialog if needed.
ZipControl &zipControl();
/// Runs `action` of the zip control. Its events show the frame's progress bar; a bar that was
/// hidden before goes again once the action has ended, so it never stays full on screen.
void runZipAction(ZipControl &dz, int action);
/// Unloads the Add Files dialog: a showing one ends its modal run and goes once it returns.
void unloadZipForm();
