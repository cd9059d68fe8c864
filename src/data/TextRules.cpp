/*
 * Small text and key-code rules for input boxes and the login: apostrophes become double quotes,
 * digit-only and no-digit key filters, an upper-case first letter, and trimming of trailing spaces
 * only. Each function stands alone and keeps no state.
 */
#include "data/TextRules.h"

namespace halvern {

QString apostropheToQuote(const QString& text)
{
    QString s = text;
    s.replace(u'\'', u'"');
    return s;
}

int numericKeyFilter(int keyCode)
{
    if (keyCode == 8 || keyCode == 46 || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    return 0;
}

int nameKeyFilter(int keyCode)
{
    if (keyCode == 46 || (keyCode >= '0' && keyCode <= '9'))
        return 0;
    return keyCode;
}

QString firstUpper(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

} // namespace halvern
