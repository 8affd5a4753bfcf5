#pragma once
#include "templates/field_record.h"

#include <QChar>
#include <QString>
#include <Qt>

// The cell type of a register column, chosen from its field record: what
// the column's delegate shows and edits, its bounds and its alignment.
namespace tw::registers {

enum class CellKind {
    Text,          // one line
    MultiLineText, // wrapped over the row's height
    Number,
    Date,          // "-" between the parts, four-digit year, spin buttons
    CheckBox,
    Picture,       // the column's bytes shown as a picture
};

struct CellSpec {
    CellKind kind = CellKind::MultiLineText;
    // Number cells.
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    bool groupSeparator = false; // "," between thousands ("." is the point)
    // Check-box cells: the glyphs of the states (two or three characters).
    QString glyphs;
    Qt::Alignment horizontal = Qt::AlignLeft; // vertical is centred for every column

    int checkStates() const { return glyphs.size() >= 3 ? 3 : 2; }
    bool operator==(const CellSpec &) const = default;
};

// The cell type of a field's register column (the first rule that holds
// decides: pictures stored in the register, check boxes, dates, numbered
// labels and text boxes, auto numbers, amounts, then text).
CellSpec cellSpecFor(const templates::FieldRecord &field);

// Why a number cell refuses a typed or imported text: a number outside the
// cell's bounds (amounts outside the range the books hold exactly are
// never clamped); empty when the text is no number (the column's own
// check tells) or fits.
QString numberCellRefusal(const CellSpec &spec, const QString &text);

// Decimal places of a custom format: the characters after its first ".".
int decimalsOfFormat(const QString &format);

// The cells of summary columns: a count is a whole number, a total a
// number, whatever the type of the field they count or total.
CellSpec countCell();
CellSpec totalCell();

} // namespace tw::registers
