/*
 * Fits an editor's text by first settling the font size, then placing the lines with that size.
 * Heights and positions go to the fitting code in twips, while the wrap width stays in pixels.
 */
#include "fields/editor_fit.h"

#include "fields/field_edit.h"
#include "fields/field_input.h"
#include "fields/text_fit.h"

namespace tw::fields {

void fitEditorText(FieldTextEdit *editor, int designFontSize, int textStyle, int alignVertical)
{
    const QString t = editor->toPlainText();
    const int left = editor->x();
    // Kept at 1 or more, so that a very narrow editor still has a usable wrap width.
    const int wrap = std::max(1, editor->width() - left);
    const double H = double(editor->height()) * kTwipsPerPixel;
    QFont f = editor->font();
    auto trial = [&f](double size) {
        // Trial sizes are set on a copy; the editor's font stays untouched while sizes are
        // measured.
        QFont tf = f;
        tf.setPointSizeF(size);
        return tf;
    };
    if ((textStyle == FitShrinkToLine || textStyle == FitWrapThenShrink) && designFontSize >= 1) {
        const FitResult fit = fitText(textStyle, t, designFontSize, H, [&](double s) {
            const QFont tf = trial(s);
            return FitMeasure{wrappedLineCount(t, tf, wrap), lineHeightTwips(tf)};
        });
        // An unchanged size skips setFont, which would make the editor lay out its text again.
        if (f.pointSizeF() != fit.size) {
            f.setPointSizeF(fit.size);
            editor->setFont(f);
        }
    }
    // Counted anew with the editor's current font, since the step above may have changed it.
    const int n = wrappedLineCount(t, editor->font(), wrap);
    const FormatRect r = placeLines(alignVertical, n, lineHeightTwips(editor->font()), H,
                                    double(editor->y()) * kTwipsPerPixel, double(left) * kTwipsPerPixel,
                                    double(editor->width()) * kTwipsPerPixel, editor->textOffset().y());
    editor->setTextOffset(r.left, r.top);
}

} // namespace tw::fields
