/*
 * Turns one raw menu caption into a MenuCaption: a side-bar entry, an item with an optional icon
 * prefix and shortcut, or a plain or captioned separator. parse checks for the {SIDEBAR: prefix
 * first and hands its body to parseSideBar; otherwise it strips an {IMG:...} prefix, splits off
 * the shortcut by Tab or through splitShortcut, and then classifies empty or dash-led text as a
 * separator. caption, hotKeyPos and status derive the drawn form from the parsed fields, while
 * plainText and the static iconIndex parse the raw text afresh on each call.
 */
#include "ui/menus/MenuCaption.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace halvern {

namespace {

bool startsWithKeyword(const QString& s, QLatin1StringView keyword)
{
    return s.startsWith(keyword, Qt::CaseInsensitive);
}

// Reads a leading decimal number the forgiving way captions are written ("12", " 12px", "-3"). Returns
// false when there is no digit at all, so the caller can keep its default.
bool leadingNumber(const QString& s, qint64* value)
{
    int i = 0;
    const int n = int(s.size());
    while (i < n && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    const int firstDigit = i;
    qint64 v = 0;
    // The value saturates at the int maximum so later int() casts stay in range: "99999999999"
    // gives 2147483647, " 12px" gives 12 and "-3" gives -3.
    constexpr qint64 cap = std::numeric_limits<int>::max();
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        v = qMin(cap, v * 10 + (s.at(i).unicode() - u'0'));
        ++i;
    }
    // No digit after the optional sign ("px", "-", "") leaves *value untouched.
    if (i == firstDigit)
        return false;
    *value = negative ? -v : v;
    return true;
}

} // namespace

MenuCaption MenuCaption::parse(const QString& raw)
{
    MenuCaption c;
    // Checked before anything else, so a side-bar caption never goes through the icon, shortcut or
    // separator rules.
    if (startsWithKeyword(raw, QLatin1StringView("{SIDEBAR:"))) {
        c.m_kind = Kind::SideBar;
        // lastIndexOf lets a '}' inside the body survive; with no closing brace after the keyword,
        // the whole remainder becomes the body.
        const qsizetype close = raw.lastIndexOf(u'}');
        const qsizetype start = qsizetype(qstrlen("{SIDEBAR:"));
        const QString body = close > start ? raw.mid(start, close - start) : raw.mid(start);
        c.m_sideBar = parseSideBar(body);
        return c;
    }

    QString rest = raw;
    if (startsWithKeyword(rest, QLatin1StringView("{IMG:"))) {
        // Without a closing brace the "{IMG:" text is left in place and becomes part of the item
        // text.
        const qsizetype close = rest.indexOf(u'}');
        if (close > 0) {
            // 5 is the length of "{IMG:"; "{IMG:3|Y}Open" yields the parts "3" and "Y", so icon 3
            // with flag Y.
            const QStringList parts = rest.mid(5, close - 5).split(u'|');
            qint64 n = 0;
            // A missing, zero or negative number leaves m_icon at 0, meaning no icon.
            if (leadingNumber(parts.value(0), &n) && n > 0)
                c.m_icon = int(n);
            for (qsizetype i = 1; i < parts.size(); ++i) {
                const QString flag = parts.at(i).trimmed();
                if (flag.compare(QLatin1StringView("Y"), Qt::CaseInsensitive) == 0)
                    c.m_iconFlagY = true;
                else if (flag.compare(QLatin1StringView("N"), Qt::CaseInsensitive) == 0)
                    c.m_iconFlagN = true;
            }
            rest = rest.mid(close + 1);
        }
    }

    const qsizetype tab = rest.indexOf(u'\t');
    if (tab >= 0) {
        // The platform's own form for an item with a shortcut key: everything after the Tab is the
        // shortcut, whatever it contains.
        c.m_text = rest.left(tab).trimmed();
        c.m_shortcut = rest.mid(tab + 1).trimmed();
    } else {
        splitShortcut(rest, &c.m_text, &c.m_shortcut);
    }

    // "-Tools" becomes a captioned separator "Tools"; "-" and "" become plain separators.
    if (c.m_text.isEmpty() || c.m_text.startsWith(u'-')) {
        const QString separatorCaption = c.m_text.mid(1).trimmed();
        c.m_kind = separatorCaption.isEmpty() ? Kind::Separator : Kind::CaptionedSeparator;
        c.m_text = separatorCaption;
        c.m_shortcut.clear();
        c.m_icon = 0; // a separator never shows an icon
    } else {
        c.m_kind = Kind::Item;
    }
    return c;
}

void MenuCaption::splitShortcut(const QString& s, QString* text, QString* shortcut)
{
    // The keys are tried in this order and may sit anywhere: "Save CTRL+S" gives the text "Save"
    // and the shortcut "CTRL+S".
    for (const char* key : {"CTRL+", "SHIFT+", "ALT+"}) {
        const qsizetype pos = s.indexOf(QLatin1StringView(key), 0, Qt::CaseInsensitive);
        if (pos >= 0) {
            *text = s.left(pos).trimmed();
            *shortcut = s.mid(pos).trimmed();
            return;
        }
    }

    // F1 to F15 at the very end, trailing blanks allowed: "Help F1" gives "Help" and "F1".
    static const QRegularExpression functionKey(
        QStringLiteral("F(1[0-5]|[1-9])\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = functionKey.match(s);
    if (m.hasMatch()) {
        *text = s.left(m.capturedStart()).trimmed();
        *shortcut = s.mid(m.capturedStart()).trimmed();
        return;
    }

    // Trailing blanks are dropped first; the leading space in each key keeps a word such as
    // "Model" from being split at "del".
    QString right = s;
    while (!right.isEmpty() && right.back().isSpace())
        right.chop(1);
    for (const char* key : {" DEL", " INS", " HOME", " END", " PGUP", " PGDN"}) {
        const QLatin1StringView k(key);
        if (right.endsWith(k, Qt::CaseInsensitive)) {
            *text = right.left(right.size() - k.size()).trimmed();
            *shortcut = right.right(k.size()).trimmed();
            return;
        }
    }

    *text = s.trimmed();
    shortcut->clear();
}

MenuCaption::SideBar MenuCaption::parseSideBar(const QString& body)
{
    SideBar bar;
    // The first part names the source; every later part is an option, KEY or KEY:value.
    const QStringList parts = body.split(u'|');

    const QString source = parts.value(0).trimmed();
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    static const QRegularExpression indexedName(QStringLiteral("^(.+)\\((\\d+)\\)$"));
    // "TEXT" selects a text bar, an all-digit name a picture number, and anything else a control,
    // optionally as name(i).
    if (source.compare(QLatin1StringView("TEXT"), Qt::CaseInsensitive) == 0) {
        bar.source = SideBarSource::Text;
    } else if (number.match(source).hasMatch()) {
        bar.source = SideBarSource::PictureNumber;
        qint64 n = 0;
        leadingNumber(source, &n);
        bar.pictureNumber = int(n);
    } else {
        bar.source = SideBarSource::Control;
        // "logo(2)" gives the control name "logo" and index 2.
        const QRegularExpressionMatch m = indexedName.match(source);
        if (m.hasMatch()) {
            bar.controlName = m.captured(1).trimmed();
            bar.controlIndex = m.captured(2).toInt();
        } else {
            bar.controlName = source;
        }
    }

    // Options apply in order, so a repeated key keeps its last value; unknown keys are ignored.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const qsizetype colon = part.indexOf(u':');
        // Flags such as BOLD carry no colon and therefore an empty value; the CAPTION value is
        // kept untrimmed.
        const QString key = (colon >= 0 ? part.left(colon) : part).trimmed().toUpper();
        const QString value = colon >= 0 ? part.mid(colon + 1) : QString();
        qint64 n = 0;

        if (key == u"CAPTION") {
            bar.caption = value;
        } else if (key == u"FONT") {
            if (!value.trimmed().isEmpty())
                bar.fontName = value.trimmed();
        } else if (key == u"BOLD") {
            bar.bold = true;
        } else if (key == u"ITALIC") {
            bar.italic = true;
        } else if (key == u"UNDERLINE") {
            bar.underline = true;
        } else if (key == u"GRADIENT") {
            bar.gradient = true;
        } else if (key == u"FSIZE") {
            // A missing number gives 12, a size below 4 also gives 12, and a size above 24 is cut
            // to 24: "FSIZE:2" gives 12 and "FSIZE:30" gives 24.
            const qint64 size = leadingNumber(value, &n) ? n : DefaultFontSize;
            bar.fontSize = size < MinFontSize ? DefaultFontSize : int(qMin<qint64>(size, qint64(MaxFontSize)));
        } else if (key == u"FCOLOR") {
            // Only the low 24 bits are kept, so 16777471 gives 255; a negative value leaves the
            // default.
            if (leadingNumber(value, &n) && n >= 0)
                bar.foreColor = int(n & 0xFFFFFF);
        } else if (key == u"BCOLOR") {
            // Any other value leaves the back mode as it was.
            const QString v = value.trimmed();
            if (v.compare(QLatin1StringView("NONE"), Qt::CaseInsensitive) == 0) {
                bar.backMode = BackMode::MenuColour;
            } else if (v.compare(QLatin1StringView("BACK"), Qt::CaseInsensitive) == 0) {
                bar.backMode = BackMode::PictureCorner;
            } else if (leadingNumber(v, &n) && n >= 0) {
                bar.backMode = BackMode::Value;
                bar.backColor = int(n & 0xFFFFFF);
            }
        } else if (key == u"WIDTH") {
            // Clamped to 0..1024, so a negative width gives 0.
            if (leadingNumber(value, &n))
                bar.width = int(qBound<qint64>(0, n, qint64(MaxSideBarWidth)));
        }
    }
    return bar;
}

QString MenuCaption::caption() const
{
    switch (m_kind) {
    case Kind::Item:
        // "Open" with "CTRL+O" gives "Open CTRL+O", and hotKeyPos() returns 5, the text length
        // plus one.
        return m_shortcut.isEmpty() ? m_text : m_text + u' ' + m_shortcut;
    case Kind::CaptionedSeparator:
        return m_text + QStringLiteral("  ");
    case Kind::Separator:
    case Kind::SideBar:
        break;
    }
    return QString();
}

int MenuCaption::hotKeyPos() const
{
    return (m_kind == Kind::Item && !m_shortcut.isEmpty()) ? int(m_text.size()) + 1 : 0;
}

int MenuCaption::status() const
{
    // The flags are ORed; an IMG flag survives on a separator, so "{IMG:1|Y}-" gives 2 | 4 = 6.
    int s = 0;
    if (isSeparator())
        s |= StatusSeparator;
    if (m_iconFlagY)
        s |= StatusIconY;
    if (m_iconFlagN)
        s |= StatusIconN;
    if (isSideBar())
        s |= StatusSideBar;
    return s;
}

QString MenuCaption::plainText(const QString& raw)
{
    const MenuCaption c = parse(raw);
    switch (c.kind()) {
    case Kind::Item:
        // Joined by a Tab rather than a blank, the text-and-shortcut form a plain menu splits into
        // its two columns.
        return c.shortcut().isEmpty() ? c.text() : c.text() + u'\t' + c.shortcut();
    case Kind::CaptionedSeparator:
        return c.text();
    case Kind::Separator:
    case Kind::SideBar:
        break;
    }
    return QString();
}

// Parses the raw text on every call; nothing is cached.
int MenuCaption::iconIndex(const QString& raw, int imageCount) { return parse(raw).iconIndex(imageCount); }

} // namespace halvern
