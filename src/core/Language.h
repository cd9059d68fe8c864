#pragma once

#include <QLocale>
#include <QString>

namespace halvern {

// The language the windows speak: English (the texts as written in the code) or
// Arabic, laid out right to left.
namespace Language {

// The language a setting asks for ("ar", "en"), or the desktop's when it is empty
// or unknown: Arabic for an Arabic desktop, English for any other.
QLocale::Language chosen(const QString& setting, const QLocale& desktop = QLocale::system());

// Installs the translations of `language` (the program's and Qt's own), makes its
// locale the default one (numbers and dates), and lays the application out right
// to left for Arabic. English installs nothing. Returns false when the program's
// translation cannot be loaded (the windows then stay in English).
bool apply(QLocale::Language language);

// The locale numbers, dates and money are shown in: Arabic text with the digits
// the clinic's forms use (0-9), so that amounts and file numbers read the same on
// screen, on paper and in the database.
QLocale displayLocale(QLocale::Language language);

} // namespace Language

} // namespace halvern
