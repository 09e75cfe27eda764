#pragma once

#include <QByteArray>
#include <QString>

#include <array>

/// The code page of entry names stored without the UTF-8 flag (and without a Unicode-path
/// field). One choice serves every archive the program reads, so the listing, extraction and
/// the zip control's deletes all see the same names.
namespace NameCodePage {

/// UTF-8 when the bytes are valid UTF-8 (from a host other than DOS), else code page 437.
inline constexpr int Automatic = 0;

/// The code pages that may be chosen besides Automatic, in the order they are offered.
inline constexpr std::array<int, 11> offered = {437, 850, 852,  866,  932, 936,
                                                949, 950, 1250, 1251, 1252};

/// True for the code pages whose characters may take two bytes (932, 936, 949 and 950): there a
/// character's second byte may be that of a backslash.
bool isDoubleByte(int codePage);

/// True for Automatic and the offered code pages.
bool isKnown(int codePage);

/// The choice in effect; Automatic until set. Safe to read from any thread.
int current();
/// Sets the choice; anything but a known code page means Automatic.
void set(int codePage);

/// `bytes` decoded from `codePage` (an offered one); a byte that does not decode gives U+FFFD.
QString decode(const QByteArray &bytes, int codePage);

} // namespace NameCodePage
