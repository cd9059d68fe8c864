/*
 * Turns login names into digit strings and back again, using the ScrambleWindow shift on Latin-1
 * codes.
 */
#include "users/Scrambler.h"

#include <QCoreApplication>
#include <QList>

namespace halvern {

namespace {

bool insideWindow(int code) { return code > ScrambleWindow::lower && code < ScrambleWindow::upper; }

} // namespace

QString encryptpass(const QString& clear)
{
    QString result;
    result.reserve(clear.size() * 2);
    for (const uint cp : clear.toUcs4()) {
        // For example, 'A' (65) lies inside the window and becomes 38, written "38"; '$' (36) lies
        // outside it and stays "36".
        int code = cp <= 0xff ? int(cp) : int('?');
        if (insideWindow(code))
            code -= ScrambleWindow::offset;
        result += QString::number(code);
    }
    return result;
}

QString Decrypt(const QString& scrambled)
{
    QString result;
    result.reserve(scrambled.size() / 2 + 1);
    // The text is read in pieces of two characters; an odd length leaves a final one-character
    // piece, read as that single digit. For example, "38" gives 38, which is moved up to 65, 'A'.
    for (qsizetype i = 0; i < scrambled.size(); i += 2) {
        const QStringView piece = QStringView(scrambled).mid(i, 2);
        int v = 0;
        for (const QChar c : piece) {
            if (c < u'0' || c > u'9')
                throw ScrambleError(QCoreApplication::translate(
                    "Scrambler", "The stored login name is damaged and cannot be shown: \"%1\" is not a number.")
                                        .arg(piece.toString())
                                        .toStdString());
            v = v * 10 + (c.unicode() - u'0');
        }
        if (insideWindow(v))
            v += ScrambleWindow::offset;
        result += QChar::fromLatin1(char(v));
    }
    return result;
}

QString Decrypt1(const QString& scrambled) { return Decrypt(scrambled); }

} // namespace halvern
