#pragma once

/// The program's name: the title of its windows, message boxes and questions, the organisation
/// and application its settings belong to, and its folder in the user's config folder.
inline constexpr char ProgramName[] = "Tarnwick";
