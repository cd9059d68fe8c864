#pragma once

#include <QString>

namespace halvern {

// One menu caption read the way the menu skin reads it. The captions of the main window's menus carry a
// small instruction language:
//
//   {SIDEBAR:TEXT|CAPTION:...|FONT:...|BOLD|ITALIC|UNDERLINE|FSIZE:n|FCOLOR:n|BCOLOR:n|GRADIENT|WIDTH:n}
//       the side-bar entry of its drop-down (never drawn as an item);
//       {SIDEBAR:n|...} a picture side bar, {SIDEBAR:name|...} / {SIDEBAR:name(i)|...} a control's picture
//   {IMG:n}text, {IMG:n|Y}text, {IMG:n|N}text     icon n (1-based) of the image list before the text
//   -text                                          a separator carrying a caption
//   - or empty                                     a plain separator
//   text<Tab>shortcut                              text and shortcut column
//   text CTRL+X / SHIFT+X / ALT+X / F1..F15 / DEL INS HOME END PGUP PGDN
//                                                  shortcut split off without a Tab
//
// Keywords are case-insensitive. Colours are decimal BGR values (blue * 65536 + green * 256 + red), as the
// captions were written for. This class only reads text; it knows nothing of widgets or painting.
class MenuCaption {
public:
    enum class Kind { Item, Separator, CaptionedSeparator, SideBar };

    // Status flags of an item row.
    enum StatusFlag { StatusSeparator = 2, StatusIconY = 4, StatusIconN = 8, StatusSideBar = 16 };

    enum class SideBarSource { Text, PictureNumber, Control };
    enum class BackMode { MenuColour, Value, PictureCorner };

    static constexpr int DefaultFontSize = 12;
    static constexpr int MinFontSize = 4;
    static constexpr int MaxFontSize = 24;
    static constexpr int DefaultSideBarWidth = 32;
    static constexpr int MaxSideBarWidth = 1024;

    struct SideBar {
        SideBarSource source = SideBarSource::Text;
        int pictureNumber = 0; // {SIDEBAR:n}
        QString controlName; // {SIDEBAR:name} or {SIDEBAR:name(i)}
        int controlIndex = -1; // i of name(i), -1 without an index
        QString caption; // CAPTION:, case kept
        QString fontName = QStringLiteral("Arial");
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int fontSize = DefaultFontSize;
        int foreColor = 0; // BGR
        BackMode backMode = BackMode::MenuColour;
        int backColor = 0; // BGR, meaningful with BackMode::Value
        bool gradient = false;
        int width = DefaultSideBarWidth;
    };

    MenuCaption() = default;

    static MenuCaption parse(const QString& raw);

    Kind kind() const { return m_kind; }
    bool isSideBar() const { return m_kind == Kind::SideBar; }
    bool isSeparator() const { return m_kind == Kind::Separator || m_kind == Kind::CaptionedSeparator; }

    // The item text without icon and shortcut; for a captioned separator the text after the "-".
    QString text() const { return m_text; }
    QString shortcut() const { return m_shortcut; }

    // The icon number as written (1-based, 0 for none); iconIndex() applies the size of the image list.
    int icon() const { return m_icon; }
    int iconIndex(int imageCount) const { return (m_icon >= 1 && m_icon <= imageCount) ? m_icon : 0; }
    bool iconFlagY() const { return m_iconFlagY; }
    bool iconFlagN() const { return m_iconFlagN; }

    // What the skin draws: text and shortcut joined by one blank, or a separator's caption followed by
    // two blanks. hotKeyPos() is the 1-based position where the shortcut starts in it, 0 for none.
    QString caption() const;
    int hotKeyPos() const;
    int status() const;

    const SideBar& sideBar() const { return m_sideBar; }

    // Helpers for a menu shown without the skin: the text a plain menu shows ("text<Tab>shortcut", a
    // separator's caption, nothing for a side-bar entry) and the icon to put on the action.
    static QString plainText(const QString& raw);
    static int iconIndex(const QString& raw, int imageCount);

private:
    static void splitShortcut(const QString& s, QString* text, QString* shortcut);
    static SideBar parseSideBar(const QString& body);

    Kind m_kind = Kind::Separator;
    QString m_text;
    QString m_shortcut;
    int m_icon = 0;
    bool m_iconFlagY = false;
    bool m_iconFlagN = false;
    SideBar m_sideBar;
};

} // namespace halvern
