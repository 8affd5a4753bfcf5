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
    // From a QFont chosen in a font dialog; the family is kept as chosen.
    static FontText fromQFont(const QFont &font);

    bool operator==(const FontText &) const = default;
};

// The installed family that stands for a Windows font name (宋体 -> a
// Noto CJK serif, 黑体 -> a Noto CJK sans, Arial -> Liberation Sans, ...).
// Names without an entry are returned unchanged.
QString substituteFontFamily(const QString &windowsName);

} // namespace tw
