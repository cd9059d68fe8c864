#pragma once

#include <QString>
#include <stdexcept>

namespace halvern {

// Login names are stored scrambled: every character becomes the decimal number of
// its single-byte (Latin-1) code, moved down by `offset` when the code lies strictly
// inside the window. The values below put every printable ASCII character on two
// digits, and keep all letters (upper and lower case) readable through Decrypt.
// Passwords are never scrambled; they are hashed (PasswordHash).
struct ScrambleWindow {
    static constexpr int lower = 36; // exclusive: '$' and below stay as they are
    static constexpr int upper = 127; // exclusive: '~' is the last code moved
    static constexpr int offset = 27;
};

// A stored text that cannot be unscrambled (a piece that is not a number).
class ScrambleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scrambled form of one text: digits only, empty for an empty text.
// Characters outside Latin-1 count as '?', as a single-byte code page shows them.
QString encryptpass(const QString& clear);

// The clear text of a scrambled one, read two digits at a time. Throws ScrambleError
// when a piece is not a number. Used where a stored login name is shown.
QString Decrypt(const QString& scrambled);

// The same operation, the name the login screen uses.
QString Decrypt1(const QString& scrambled);

} // namespace halvern
