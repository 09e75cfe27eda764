#pragma once

class Form1;

/// New Zip File: asks for the name of the archive to create (offering to replace an existing
/// file), then hands it to the Add Files dialog. `window` is the archive window it came from.
void newZipFile(Form1 &window);
