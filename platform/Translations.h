#pragma once

/// Installs the program's translation for the system's language when a .qm file for it exists:
/// installed (../share/tarnwick/translations beside the program's folder) or in the build
/// folder (../translations); Qt's own texts follow it. With none, the texts stay English.
/// Needs the application object.
void loadTranslations();
