#include "fields/editor_fit.h"

#include "fields/field_edit.h"
#include "fields/field_input.h"
#include "fields/text_fit.h"

namespace tw::fields {

void fitEditorText(FieldTextEdit *editor, int designFontSize, int textStyle, int alignVertical)
{
    const QString t = editor->toPlainText();
    const int left = editor->x();
    const int wrap = std::max(1, editor->width() - left);
    const double H = double(editor->height()) * kTwipsPerPixel;
    QFont f = editor->font();
    auto trial = [&f](double size) {
        QFont tf = f;
        tf.setPointSizeF(size);
        return tf;
    };
    const std::optional<double> size = fitFontSize(
        designFontSize, textStyle, H, [&](double s) { return wrappedLineCount(t, trial(s), wrap); },
        [&](double s) { return lineHeightTwips(trial(s)); });
    if (size && f.pointSizeF() != *size) {
        f.setPointSizeF(*size);
        editor->setFont(f);
    }
    const int n = wrappedLineCount(t, editor->font(), wrap);
    const FormatRect r = placeLines(alignVertical, n, lineHeightTwips(editor->font()), H,
                                    double(editor->y()) * kTwipsPerPixel, double(left) * kTwipsPerPixel,
                                    double(editor->width()) * kTwipsPerPixel, editor->textOffset().y());
    editor->setTextOffset(r.left, r.top);
}

} // namespace tw::fields
