#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

// QR codes and linear barcodes, encoded with zint and drawn as vectors.
//
// A code is described by a Code (symbology, value, margin, text, turn,
// colours) and painted into a box on any QPainter: a widget, a picture, a
// printer or a PDF. The symbol is scaled to the box when it is painted, so a
// printed code is as sharp as the printer allows. A value the symbology
// cannot encode paints an empty code (the box in the back colour); nothing
// here shows a message or throws.
namespace tw::barcode {

enum class Symbology {
    None,     // nothing is drawn (a style without an entry)
    QrCode,   // QR Code Model 2
    MicroQr,  // Micro QR Code
    UpcA,
    UpcE,
    Ean13,
    Ean8,
    Codabar,
    Code39,
    Code128,
    Postnet,  // US POSTNET
};

struct SymbologyInfo {
    Symbology symbology;
    int style;            // the field's linear style number; -1 for the 2-D codes
    const char *caption;  // the caption the designer shows
    int zintId;           // zint's BARCODE_* number
    bool twoDimensional;  // a matrix code: kept square when drawn
    bool utf8Bytes;       // the value goes in as its UTF-8 bytes (byte mode)
};

// Every symbology with an entry: the 2-D codes, then the linear styles in the
// order the designer offers them (0 UPC-A ... 8 US Postnet).
const std::vector<SymbologyInfo> &symbologies();
// The linear styles alone, in the designer's order.
std::vector<SymbologyInfo> linearStyles();
// The entry of a symbology; nullptr for None.
const SymbologyInfo *info(Symbology symbology);

// Linear style number -> symbology; None for a number without an entry.
Symbology symbologyForStyle(int style);
// QR model number -> symbology: 3 is Micro QR; 1 (Model 1, which zint does
// not make) and any other number give QR Code Model 2.
Symbology symbologyForQrModel(int modelNo);
// The symbology of a code field: code type 1 takes the linear style, any
// other code type the QR model.
Symbology symbologyFor(int codeType, int style, int modelNo);

// The UTF-8 encoding of a text, without a terminating zero byte; an empty
// text gives an empty array.
QByteArray encodeToBytes(const QString &text);

// The value a code field takes when its code type is written:
// "4901234567894" for code type 1, "CorvaneTallisk2013" for any other.
QString sampleForCodeType(int codeType);
// A valid value of each symbology (check digits included), which reads back
// unchanged from the drawn symbol; empty for None.
QString sampleValue(Symbology symbology);

struct Code {
    Symbology symbology = Symbology::QrCode;
    QString value;
    int quietZone = 0;      // 2-D codes: blank margin around the symbol, in modules
    bool showText = true;   // linear codes: the data as text under the bars
    int direction = 0;      // turn of the symbol, clockwise: 0 none, 1 90°, 2 180°, 3 270°
    QColor foreColor = Qt::black;  // bars and modules
    QColor backColor = Qt::white;  // the whole box
};

// How the symbol is scaled into the box.
enum class Fit {
    // The symbol fills the box exactly (linear codes across the width,
    // matrix codes as the largest square): for printers and PDF.
    Exact,
    // Each module is a whole number of device pixels (when the box allows
    // at least one), the symbol centred in the box: crisp on the screen and
    // in pictures, where a stretched module would blur.
    DevicePixels,
};

// Whether a code can be encoded; the error text of the encoder otherwise
// (empty when the value encodes).
QString encodeError(const Code &code);

// Paints the code into the box: fills the box with the back colour and
// draws the symbol in the fore colour, turned by `direction` inside the box
// (for a quarter turn the symbol is laid out in the box with its width and
// height exchanged). Linear codes fill the box's width and height, the text
// keeping its proportions; matrix codes are the largest centred square.
// Returns true when a symbol was drawn; false for an empty code (no value,
// a value the symbology cannot encode, Symbology::None, or an empty box).
bool paint(QPainter &painter, const QRectF &box, const Code &code, Fit fit = Fit::Exact);

// The code as a picture of the given size (Fit::DevicePixels); a null image
// when the size is empty.
QImage renderImage(const Code &code, const QSize &size);

// A linear code's shape (its width and the room its text takes) is measured
// once for all codes whose encoded symbols look alike (a column of numbers
// printed one bill after another); this forgets what was measured.
void forgetMeasuredShapes();

} // namespace tw::barcode
