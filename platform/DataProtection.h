#pragma once

#include <QString>

/// Per-user protection of stored secrets: authenticated encryption with a random key kept in a
/// file only the user can read (mode 0600) in the user's config folder ("Tarnwick/protect.key").
/// A protected value is the text "tw1:" followed by base64 of nonce and cipher text.
namespace DataProtection {

/// The prefix that marks a protected value.
inline constexpr char Prefix[] = "tw1:";

/// Encrypts `plain`; the empty text on failure (no key could be made), never the clear text.
QString protect(const QString &plain);

enum class Status { Ok, NotProtected, Damaged };
struct Unprotected
{
    Status status = Status::Damaged;
    QString text; ///< the clear text when status is Ok, empty otherwise
};
/// Decrypts a value made by protect(). A value without the prefix is NotProtected; one that does
/// not decode, does not authenticate or meets no key is Damaged.
Unprotected unprotect(const QString &stored);

/// True when `stored` carries the protected prefix.
bool isProtected(const QString &stored);

/// Where the key file lives (it follows the current environment's config folder).
QString keyFilePath();

} // namespace DataProtection
