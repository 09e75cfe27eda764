#pragma once

/// The password question: %1 the entry.
inline constexpr char PasswordQuestionText[] = "\"%1\" is encrypted. Enter its password:";
inline constexpr char PasswordForAllText[] = "Use for every entry of this archive";
inline constexpr char PasswordSkipText[] = "&Skip";
/// The notice at the end of a run that left entries out: %1 their names, one a line.
inline constexpr char PasswordSkippedText[] = "These entries were skipped:\n%1";
