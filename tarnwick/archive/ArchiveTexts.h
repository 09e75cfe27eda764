#pragma once

#include <QLatin1String>

// Texts of the archive windows that the user sees, each in one place.
namespace ArchiveText {
inline constexpr QLatin1String NewZipCaption("New Zip File: ");
inline constexpr QLatin1String NotValidZip(" is not a valid Zip file!");
inline constexpr QLatin1String NoZipLoaded("There is currently no ZIP File loaded.");
inline constexpr QLatin1String Contains("Contains ");
inline constexpr QLatin1String OneFile(" File");
inline constexpr QLatin1String ManyFiles(" Files");
inline constexpr QLatin1String Unknown("Unknown");

// Size units, after the number without a blank: the status strip's sizes, and listed sizes too
// long for their column.
inline constexpr QLatin1String UnitKB("KB");
inline constexpr QLatin1String UnitMB("MB");
inline constexpr QLatin1String UnitGB("GB");
inline constexpr QLatin1String UnitTB("TB");

// Status strip while no archive is shown.
inline constexpr QLatin1String EmptyFileName("File Name");
inline constexpr QLatin1String EmptyDateTime("File Date & Time");
inline constexpr QLatin1String EmptySize("Size");
inline constexpr QLatin1String EmptyPercent("%");
inline constexpr QLatin1String EmptyFileCount("File Count");

// Toolbar help texts, shown in the frame's bottom panel.
inline constexpr QLatin1String HelpView("Sends a selected file to your default viewer.");
inline constexpr QLatin1String HelpOpen("Opens an existing zip file.");
inline constexpr QLatin1String HelpNew("Creates a new zip file.");
inline constexpr QLatin1String HelpDelete("Removes files from the current zip file.");
inline constexpr QLatin1String HelpExtract("Extracts files from the current zip file.");
inline constexpr QLatin1String HelpAdd("Adds files to the current zip file.");
inline constexpr QLatin1String HelpComment("Edits a comment in the current zip file.");
inline constexpr QLatin1String HelpPath("Displays path information of the current zip file.");
} // namespace ArchiveText
