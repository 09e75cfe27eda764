#pragma once

/// The question asked before an existing file is replaced: %1 the file, %2 and %3 the existing
/// file's size and date, %4 and %5 those of the entry in the archive.
inline constexpr char ReplaceQuestionText[] = "The file \"%1\" already exists.\n\n"
                                              "Existing file: %2 bytes, modified %3\n"
                                              "File in the archive: %4 bytes, modified %5\n\n"
                                              "Replace it?";
