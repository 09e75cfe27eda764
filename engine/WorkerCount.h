#pragma once

/// How many threads an action works with. Extraction and test stop at 8: beyond that, files
/// written to disk and the inflaters' share of the memory bus stop gaining. Compression is
/// bound by the processor alone and takes every core. A count chosen for the process (the
/// stored preference) or for one control replaces the automatic one.
namespace WorkerCount {

inline constexpr int extractionLimit = 8;
/// Counts above this are taken for a mistake and read as automatic.
inline constexpr int largest = 256;

enum class Kind {
    Extraction, ///< extraction and test
    Compression,
};

/// The machine's cores, at least 1.
int cores();
/// The count used when nothing is chosen.
int automatic(Kind kind);
/// The count for a run: `chosen` when it is a count (1 to largest), else the process-wide
/// choice when there is one, else automatic(kind).
int resolve(Kind kind, int chosen);

/// The process-wide choice, 0 for automatic (also what a value outside 1 to largest gives).
void setPreferred(int count);
int preferred();

} // namespace WorkerCount
