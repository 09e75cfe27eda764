#pragma once

/// Asked before an extraction whose files need more than the destination has free: %1 what
/// they need, %2 what is free, %3 the destination folder.
inline constexpr char SpaceQuestionText[] =
    "The files need %1 but only %2 is free on %3. Extract anyway?";
/// Sizes in the question: below a kilobyte in bytes, then one decimal of the largest unit.
inline constexpr char SpaceBytesText[] = "%1 bytes";
inline constexpr const char *SpaceUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
