#pragma once
#include <QFont>
#include <QString>

// The font text stored in field records and properties:
// "Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9".
namespace tw {

struct FontText {
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;
    bool italic = false;
    QString name = QStringLiteral("宋体");
    double size = 9;

    // Reads the comma-separated key=value pairs in any order; keys are
    // case-insensitive, unknown keys are ignored and missing ones keep the
    // default. Never fails: an empty text gives the default font.
    static FontText parse(const QString &text);
    QString toString() const;

    // A QFont for drawing: the family substituted by an installed font,
    // the size in points.
    QFont toQFont() const;
    // From a QFont chosen in a font dialog; the family becomes the template's
    // own font name (templateFontName), so the text means the same face on
    // another machine.
    static FontText fromQFont(const QFont &font, const QString &previousName = {});

    bool operator==(const FontText &) const = default;
};

// The installed family that stands for a Windows font name (宋体 -> a
// Noto CJK serif, 黑体 -> a Noto CJK sans, Arial -> Liberation Sans, ...).
// Names without an entry are returned unchanged.
QString substituteFontFamily(const QString &windowsName);

// The template's own font name for an installed family picked in a font
// dialog: previousName when it stands for that family (宋体 stays 宋体, 仿宋
// stays 仿宋), else the first of 宋体, 黑体, Arial, Times New Roman and
// Courier New that stands for it; a family no template name stands for is
// kept as it is.
QString templateFontName(const QString &family, const QString &previousName = {});

} // namespace tw
