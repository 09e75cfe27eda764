#pragma once

#include <QLatin1String>

// Texts of the add workflow that the user sees, each in one place.
namespace AddText {
inline constexpr QLatin1String NoFilesSelected("No files selected!");
} // namespace AddText
