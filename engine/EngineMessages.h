#pragma once

#include <QString>

/// The text of one of the engine's own result codes (60 and up); empty for any other code.
QString engineMessage(int code);
