#pragma once

#include <QLatin1String>

// Texts of opening and creating archives, each in one place.
namespace OpenNewText {
inline constexpr QLatin1String OpenTitle("Tarnwick: Open Zip File");
inline constexpr QLatin1String NewTitle("Tarnwick: New Zip File Name");
inline constexpr QLatin1String ZipFiles("Zip Files (*.zip)");
inline constexpr QLatin1String ZipPattern("*.zip");
inline constexpr QLatin1String Programs("Programs (*.exe)");
inline constexpr QLatin1String ProgramPattern("*.exe");
inline constexpr QLatin1String AllFiles("All Files (*.*)");
inline constexpr QLatin1String AllPattern("*.*");
inline constexpr QLatin1String NewFileName("NewZIP.zip");
inline constexpr QLatin1String
    AlreadyExists(" already exists. Do you want to replace the existing file?");
inline constexpr QLatin1String CouldNotReplace(" could not be replaced.");
} // namespace OpenNewText
