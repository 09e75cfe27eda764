#pragma once

/// The question asked before an existing file is replaced. %1 the file.
inline constexpr char ReplaceExistsText[] = "The file \"%1\" already exists.";
inline constexpr char ReplaceExistingLabel[] = "Existing file:";
inline constexpr char ReplaceEntryLabel[] = "File in the archive:";
/// %1 a size, with the locale's digit grouping.
inline constexpr char ReplaceSizeText[] = "%1 bytes";
/// %1 a date and time.
inline constexpr char ReplaceDateText[] = "modified %1";
inline constexpr char ReplaceAskText[] = "Replace it?";
/// The buttons, in the order they stand.
inline constexpr char ReplaceYesButton[] = "&Yes";
inline constexpr char ReplaceNoButton[] = "&No";
inline constexpr char ReplaceYesToAllButton[] = "Yes to &All";
inline constexpr char ReplaceNoToAllButton[] = "N&o to All";
