#pragma once

#include <QLatin1String>

// Texts of the archive windows that the user sees, each in one place.
namespace ArchiveText {
inline constexpr QLatin1String newZipCaption("New Zip File: ");
inline constexpr QLatin1String notValidZip(" is not a valid Zip file!");
inline constexpr QLatin1String noZipLoaded("There is currently no ZIP File loaded.");
inline constexpr QLatin1String contains("Contains ");
inline constexpr QLatin1String oneFile(" File");
inline constexpr QLatin1String manyFiles(" Files");

// The list's pop-up menu, above the View menu's own entries.
inline constexpr QLatin1String popupView("&View");
inline constexpr QLatin1String popupExtract("&Extract");
inline constexpr QLatin1String popupDelete("&Delete");
inline constexpr QLatin1String popupSelectAll("Select &All");

// The listing's method for a number without a name (the names: engine/ZipMethodNames).
inline constexpr QLatin1String unknown("Unknown");

// Size units, after the number without a blank: the status strip's sizes, and listed sizes too
// long for their column.
inline constexpr QLatin1String unitKB("KB");
inline constexpr QLatin1String unitMB("MB");
inline constexpr QLatin1String unitGB("GB");
inline constexpr QLatin1String unitTB("TB");

// Status strip while no archive is shown.
inline constexpr QLatin1String emptyFileName("File Name");
inline constexpr QLatin1String emptyDateTime("File Date & Time");
inline constexpr QLatin1String emptySize("Size");
inline constexpr QLatin1String emptyPercent("%");
inline constexpr QLatin1String emptyFileCount("File Count");

// Toolbar help texts, shown in the frame's bottom panel.
inline constexpr QLatin1String helpView("Sends a selected file to your default viewer.");
inline constexpr QLatin1String helpOpen("Opens an existing zip file.");
inline constexpr QLatin1String helpNew("Creates a new zip file.");
inline constexpr QLatin1String helpDelete("Removes files from the current zip file.");
inline constexpr QLatin1String helpExtract("Extracts files from the current zip file.");
inline constexpr QLatin1String helpAdd("Adds files to the current zip file.");
inline constexpr QLatin1String helpComment("Edits a comment in the current zip file.");
inline constexpr QLatin1String helpPath("Displays path information of the current zip file.");
} // namespace ArchiveText
