#pragma once

#include <QString>

class Form1;

/// Makes a self-extracting program of the archive of `window` with ZIP2EXE.EXE
/// ("Preferences"/"Zip2Exe Path", asked for when empty) through the launcher, in the archive's
/// folder, and opens the program in a new archive window. An existing program of that name,
/// whichever the letter case of its extension, is never replaced.
void makeSelfExtractor(Form1 &window);
