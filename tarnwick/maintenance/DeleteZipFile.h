#pragma once

class Form1;

/// "&Delete Zip File": moves the window's archive to the desktop trash, once the user agrees;
/// the window then shows no archive. Declined, the window stays as it was.
void deleteZipFile(Form1 &window);
