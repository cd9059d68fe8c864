/*
 * Picks English or Arabic from a setting and switches the running application to it. Arabic sets
 * the default locale, lays the application out right to left, and installs the program's and Qt's
 * translators; English changes nothing.
 */
#include "core/Language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace halvern::Language {

QLocale::Language chosen(const QString& setting, const QLocale& desktop)
{
    // Case and surrounding spaces are ignored, so " AR_ae " gives Arabic, while "fr" falls back to
    // the desktop's language.
    const QString s = setting.trimmed().toLower();
    if (s == QLatin1String("ar") || s.startsWith(QLatin1String("ar_")))
        return QLocale::Arabic;
    if (s == QLatin1String("en") || s.startsWith(QLatin1String("en_")))
        return QLocale::English;
    return desktop.language() == QLocale::Arabic ? QLocale::Arabic : QLocale::English;
}

QLocale displayLocale(QLocale::Language language)
{
    if (language != QLocale::Arabic)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    // The United Arab Emirates' Arabic writes Western digits, as the clinic's records do.
    return QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates);
}

bool apply(QLocale::Language language)
{
    if (language != QLocale::Arabic)
        return true;
    QLocale::setDefault(displayLocale(language));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Each translator is parented to the application object, so it lives as long as the
    // application does.
    auto* own = new QTranslator(qApp);
    const bool loaded = own->load(QStringLiteral(":/halvern/i18n/halvern_ar.qm"));
    if (loaded)
        QCoreApplication::installTranslator(own);
    // Qt's own dialogs and buttons (Yes, No, Cancel ...), when Debian's translations are there.
    auto* qt = new QTranslator(qApp);
    if (qt->load(QStringLiteral("qtbase_ar"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Only the program's own translation decides the result; a missing Qt translation still leaves
    // it true.
    return loaded;
}

} // namespace halvern::Language
