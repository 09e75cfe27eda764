#pragma once

/// The name the user sees for a compression method number ("Stored", "Deflate64", "PPMd"...);
/// null for a number without a name. The one table of these names: the listing, the driver and
/// the message for a method without a reader all take theirs from here.
const char *zipMethodName(int method);
