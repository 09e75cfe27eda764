#pragma once

/// The three programs, for their --help and --version.
enum class CommandName { Tarnwick, SpillTo, SpillHere };

/// When the whole command line is the one argument "--help" or "--version", prints the usage or
/// the version of `program` to standard output and returns true: the program then ends with 0.
/// Nothing of the display is touched, so this works without one. Any other command line,
/// "--help" among other arguments included, is left to the program (an archive's path).
bool answerInfoOption(int argc, char *argv[], CommandName program);
