#pragma once

#include <QLatin1String>

// Texts of opening and creating archives, each in one place.
namespace OpenNewText {
inline constexpr QLatin1String openTitle("Tarnwick: Open Zip File");
inline constexpr QLatin1String newTitle("Tarnwick: New Zip File Name");
inline constexpr QLatin1String zipFiles("Zip Files (*.zip)");
inline constexpr QLatin1String zipPattern("*.zip");
inline constexpr QLatin1String programs("Programs (*.exe)");
inline constexpr QLatin1String programPattern("*.exe");
inline constexpr QLatin1String allFiles("All Files (*.*)");
inline constexpr QLatin1String allPattern("*.*");
inline constexpr QLatin1String newFileName("NewZIP.zip");
inline constexpr QLatin1String
    alreadyExists(" already exists. Do you want to replace the existing file?");
inline constexpr QLatin1String couldNotReplace(" could not be replaced.");
} // namespace OpenNewText
