#pragma once

#include <QString>

namespace halvern {

// Every apostrophe becomes a double quote. Search boxes pass typed text through it,
// so a typed apostrophe finds names stored with a double quote in its place.
QString apostropheToQuote(const QString& text);

// Key filters on typed character codes: they return the code to let through, or 0
// to drop the character. They filter characters, not numbers ("1.2.3" passes).
// Backspace (8), full stop (46) and the digits pass; everything else is dropped.
int numericKeyFilter(int keyCode);
// Full stop and digits are dropped; everything else passes.
int nameKeyFilter(int keyCode);

// First character in upper case, the rest as typed (names of designations,
// diseases, treatments, employees ...).
QString firstUpper(const QString& text);

// A typed login name or password as the login compares it: trailing blanks go, leading blanks
// stay. Saving an account stores the same, so every password that can be saved can log in.
QString withoutTrailingBlanks(const QString& text);

} // namespace halvern
