/*
 * Shows a formatted value and switches to its raw form once the user starts to change it. The text
 * is held by a multi-line editor built on first need, by a password box, or by keptText_ while no
 * editor is there to lay it out. setValue goes through runFormatter to setEditorText, and
 * textChangeHandling then fits and announces the text. A visit runs from focusEntry through
 * beginEditing to focusExit, which hands the typed text to setValue. The flags focused_, editing_,
 * leaving_, ownText_ and inTextChange_ tell the user's edits from the field's own writing, so
 * their order of setting matters.
 */
#include "fields/stextbox.h"

#include "fields/editor_fit.h"
#include "fields/field_color.h"
#include "fields/field_edit.h"
#include "fields/field_input.h"
#include "fields/text_filter.h"
#include "fields/text_fit.h"
#include "fields/value_formatter.h"
#include "platform/num_text.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTextCursor>
#include <utility>

namespace tw::fields {

STextBox::STextBox(QWidget *parent) : FieldControl(parent), formatStr_(QStringLiteral("###,##0.00"))
{
    // No editor exists yet, so this just records the colours that makeEditor hands over later.
    setEditorColors(backColor());
}

FieldTextEdit *STextBox::makeEditor()
{
    if (text1_)
        return text1_;
    // Built on the first need (entry mode, a caller asking for it): a field
    // in layout mode never shows it. What was set before is handed over.
    text1_ = new FieldTextEdit(this);
    // Stays hidden until layoutPass shows it, which happens in status 1.
    text1_->hide();
    text1_->keyDown = [this](QKeyEvent *e) { raiseKeyDown(e); };
    text1_->accept = [this](const QString &t, int s, int e, const QString &ins, bool typed) {
        return acceptInsert(t, s, e, ins, typed);
    };
    text1_->beforeEdit = [this] { beginEditing(); };
    text1_->installEventFilter(this);
    routePointerEvents(text1_->viewport(), text1_);
    // A text put into the editor from elsewhere during a visit is taken at
    // its end as typed.
    connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
        // Connected before textChangeHandling, and Qt calls slots in the order of connection, so
        // editing_ is already set when the Text notification goes out. The other two flags keep
        // out the field's own writes and the loading of a kept text.
        if (focused_ && !ownText_ && !inTextChange_)
            editing_ = true;
    });
    connect(text1_, &QPlainTextEdit::textChanged, this, &STextBox::textChangeHandling);
    text1_->setEnabled(fieldEnabled());
    text1_->setReadOnly(readOnly());
    if (fieldFontSet_)
        text1_->setFont(font());
    text1_->setAlignment(horizontalAlignment(alignHorizontal_));
    // A field not shown yet places it in its first layout pass.
    if (isVisible() && width() >= 4 && height() >= 4)
        text1_->setGeometry(editorArea());
    if (!usingPassword())
        setFocusProxy(text1_);
    text1_->setColors(editorBack_, editorFore_);
    // A detached field goes on holding its text in keptText_ until attachInner, editor() or
    // another caller of bringEditorUp loads it.
    if (!detached())
        bringEditorUp();
    return text1_;
}

QRect STextBox::editorArea() const
{
    const int inset = 2 * borderStyle();
    return QRect(inset, inset, width() - 2 * inset, height() - 2 * inset);
}

void STextBox::statusChanged()
{
    // Entry mode needs the editor at once; in other states it is left unbuilt until something asks
    // for it.
    if (status() == 1)
        makeEditor();
}

STextBox::~STextBox() = default;

FieldPasswordEdit *STextBox::passwordEdit()
{
    if (!password_) {
        password_ = new FieldPasswordEdit(this);
        password_->hide();
        password_->keyDown = [this](QKeyEvent *e) { raiseKeyDown(e); };
        password_->accept = [this](const QString &t, int s, int e, const QString &ins, bool typed) {
            return acceptInsert(t, s, e, ins, typed);
        };
        password_->setEnabled(fieldEnabled());
        password_->setReadOnly(readOnly());
        // QLineEdit has no value for "no limit", so a maxLength_ of 0 becomes 32767, the default
        // of that class.
        password_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        password_->setAlignment(horizontalAlignment(alignHorizontal_) | Qt::AlignVCenter);
        password_->setFont(makeEditor()->font());
        password_->installEventFilter(this);
        routePointerEvents(password_);
        connect(password_, &QLineEdit::textChanged, this, &STextBox::textChangeHandling);
    }
    return password_;
}

FieldTextEdit *STextBox::editor()
{
    // A caller who asks for the editor gets it with the current text loaded, even while the field
    // is detached.
    makeEditor();
    bringEditorUp();
    return text1_;
}

QWidget *STextBox::activeEditor()
{
    makeEditor();
    return currentEditor();
}

QWidget *STextBox::currentEditor() const
{
    // Can be null when neither editor has been built, so callers either test the result or run
    // makeEditor first.
    if (usingPassword() && password_)
        return password_;
    return text1_;
}

QString STextBox::editorText() const
{
    if (usingPassword() && password_)
        return password_->text();
    // While editorBehind_ is set the editor still holds an older text, so the kept one is the one
    // to read.
    if (editorBehind_ || !text1_)
        return editorPlainText(keptText_);
    return text1_->toPlainText();
}

void STextBox::setEditorText(const QString &text)
{
    // The field's own writing is no edit of the user's.
    const bool wasOwn = std::exchange(ownText_, true);
    // Restores the earlier state rather than false, so a write nested inside another one does not
    // end the outer one's protection.
    const auto restore = qScopeGuard([&] { ownText_ = wasOwn; });
    if (usingPassword() && password_) {
        password_->setText(text);
    } else if (detached() || !text1_) {
        // Laying the text out in an editor nobody sees is most of what a
        // batch costs (and a field without its editor has none): keep it,
        // and raise what the editor's textChanged would.
        keptText_ = text;
        // Set before textChangeHandling, which would otherwise fit the editor's outdated text.
        editorBehind_ = true;
        textChangeHandling();
    } else {
        editorBehind_ = false;
        // From here on the editor holds the text; a copy left behind would be a second, ageing
        // one.
        keptText_.clear();
        text1_->setPlainText(text);
    }
}

void STextBox::bringEditorUp()
{
    if (!editorBehind_ || !text1_)
        return;
    // Cleared before the text goes in, so whoever reads the field meanwhile gets the editor's text
    // and a nested call returns at the top.
    editorBehind_ = false;
    const QString text = std::exchange(keptText_, QString());
    // The field raised its notification when the text was kept.
    const bool wasInTextChange = std::exchange(inTextChange_, true);
    text1_->setPlainText(text);
    inTextChange_ = wasInTextChange;
    // textChangeHandling returned early because of the flag above, so the fitting it would have
    // done is made up for here.
    if (!usingPassword())
        fitEditorText(text1_, designFontSize_, textStyle_, alignVertical_);
    text1_->update();
}

void STextBox::attachInner()
{
    bringEditorUp();
}

void STextBox::moveCaretToEnd()
{
    makeEditor();
    bringEditorUp();
    if (usingPassword() && password_) {
        password_->end(false);
    } else {
        QTextCursor c = text1_->textCursor();
        c.movePosition(QTextCursor::End);
        text1_->setTextCursor(c);
    }
}

void STextBox::setEditorColors(quint32 back)
{
    const QColor b = toQColor(back);
    const QColor f = toQColor(foreColor());
    // Kept for an editor built later: the colours it would have been given.
    editorBack_ = b;
    // Both editors are recoloured together, so switching the password character on or off does not
    // bring up old colours.
    editorFore_ = f;
    if (text1_)
        text1_->setColors(b, f);
    if (password_)
        password_->setColors(b, f);
}

// ---- properties ------------------------------------------------------------

void STextBox::setValue(const QString &value)
{
    FieldControl::setValue(value);
    // Formatting waits while a design is read, since the format settings may still be to come.
    if (readingDesign())
        return;
    // focusExit also calls setValue with focused_ and editing_ set; leaving_ sends that call on to
    // the formatter instead of back to the editing form.
    if (focused_ && editing_ && !leaving_) {
        // A script wrote the field the user is editing: the editor shows
        // the value in its editing form; the visit's end formats it.
        setEditorText(editingForm());
        moveCaretToEnd();
        textChangeHandling();
        return;
    }
    runFormatter();
}

QString STextBox::editingForm() const
{
    const QString raw = value();
    // With zeroStyle_ on, the exact text "0" is edited as an empty field, so the user need not
    // delete it first. A value of "0.00" does not match and is edited as it stands.
    return raw == QLatin1String("0") && zeroStyle_ ? QString() : raw;
}

QString STextBox::text() const
{
    return editorText();
}

// Changes the shown text and leaves Value alone. During a visit editing_ makes focusExit store the
// text as the new value; outside one it lasts until the value is next formatted.
void STextBox::setText(const QString &text)
{
    // During a visit a text put into the editor is taken as typed.
    if (focused_)
        editing_ = true;
    setEditorText(text);
    notifyChanged("Text");
}

void STextBox::setFieldEnabled(bool enabled)
{
    // An editor built later picks this state up from fieldEnabled() in makeEditor or passwordEdit.
    if (text1_)
        text1_->setEnabled(enabled);
    if (password_)
        password_->setEnabled(enabled);
    FieldControl::setFieldEnabled(enabled);
}

void STextBox::setReadOnly(bool readOnly)
{
    if (text1_)
        text1_->setReadOnly(readOnly);
    if (password_)
        password_->setReadOnly(readOnly);
    FieldControl::setReadOnly(readOnly);
}

void STextBox::setFieldFont(const QFont &font)
{
    // Loads a kept text while the old font is still in place; the new font then goes to an editor
    // that is up to date.
    bringEditorUp();
    setFont(font);
    // Tells makeEditor to hand the font to an editor built later.
    fieldFontSet_ = true;
    if (text1_)
        text1_->setFont(font);
    if (password_)
        password_->setFont(font);
    double points = font.pointSizeF();
    // A font sized in pixels reports no point size. At 96 dots per inch, 16 pixels give 16 * 72 /
    // 96 = 12 points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / logicalDpiY();
    designFontSize_ = designFontSizeOf(points);
    notifyChanged("Font");
}

void STextBox::setFormatType(int type) { store(formatType_, type, "FormatType"); }

void STextBox::setFormatStr(const QString &pattern)
{
    // A stored design keeps its own MaxLength (and FormatType may not be
    // read yet), so the rule applies to setting the pattern only.
    if (!readingDesign() && (formatType_ == 0 || formatType_ == 10) && !pattern.isEmpty()) {
        // One character of input per character of the pattern: "###,##0.00" gives a limit of 10.
        // An empty pattern leaves the earlier limit, and a later change of FormatType does not
        // work it out again.
        maxLength_ = int(pattern.size());
        if (password_)
            password_->setMaxLength(maxLength_);
    }
    formatStr_ = pattern;
    notifyChanged("FormatStr");
}

void STextBox::setProFix(const QString &prefix) { store(proFix_, prefix, "ProFix"); }

void STextBox::setZeroStyle(bool on) { store(zeroStyle_, on, "ZeroStyle"); }

void STextBox::setEditStyle(int style) { store(editStyle_, style, "EditStyle"); }

void STextBox::setTextStyle(int style)
{
    // bringEditorUp fits with whatever textStyle_ holds, so a kept text is loaded under the old
    // style before the new one is stored.
    bringEditorUp();
    store(textStyle_, style, "TextStyle");
}

void STextBox::applyAlignment()
{
    // The multi-line editor gets its vertical place from fitEditorText, while the password box is
    // centred here.
    if (text1_)
        text1_->setAlignment(horizontalAlignment(alignHorizontal_));
    if (password_)
        password_->setAlignment(horizontalAlignment(alignHorizontal_) | Qt::AlignVCenter);
}

void STextBox::setAlignHorizontal(int align)
{
    alignHorizontal_ = qint16(align);
    applyAlignment();
    notifyChanged("AlignHorizontal");
}

void STextBox::setAlignVertical(int align)
{
    bringEditorUp();
    store(alignVertical_, align, "AlignVertical");
}

void STextBox::setPasswordChar(const QString &ch)
{
    // The password box takes its place, size and font from the editor.
    if (usingPassword() || !ch.isEmpty())
        makeEditor();
    bringEditorUp();
    // Read before passwordChar_ changes, because usingPassword() decides which editor the text
    // comes from.
    const QString before = editorText();
    const bool wasPassword = usingPassword();
    // Just the first character counts, so "*#" is stored as "*".
    passwordChar_ = ch.left(1);
    if (usingPassword()) {
        FieldPasswordEdit *pw = passwordEdit();
        pw->setPasswordChar(passwordChar_);
        // Done on the switch into password mode alone; a mere change of the character keeps the
        // text already in the box. Geometry and visibility are copied before the editor is hidden,
        // or the password box would start out hidden too.
        if (!wasPassword) {
            pw->setText(before);
            pw->setGeometry(text1_->geometry());
            pw->setVisible(text1_->isVisible());
            text1_->hide();
            setFocusProxy(pw);
        }
    } else if (wasPassword && password_) {
        text1_->setPlainText(before);
        text1_->setGeometry(password_->geometry());
        text1_->setVisible(password_->isVisible());
        password_->hide();
        setFocusProxy(text1_);
    }
    notifyChanged("PasswordChar");
}

void STextBox::setMaxLength(int length)
{
    maxLength_ = length;
    // The multi-line editor needs no call here, since acceptInsert reads maxLength_ at each
    // insertion.
    if (password_)
        password_->setMaxLength(length > 0 ? length : 32767);
    notifyChanged("MaxLength");
}

QString STextBox::NumToHundred(double n) const
{
    return numToHundred(n);
}

QList<PersistedKey> STextBox::persistedKeys() const
{
    auto color = [](quint32 c) { return QVariant::fromValue<quint32>(c); };
    const QList<PersistedKey> own = {
        {QStringLiteral("BackColor"), color(kWhite)},
        {QStringLiteral("BorderColor"), color(kDefaultBorderColor)},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("ForeColor"), color(kSysButtonText)},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("ReadOnly"), false},
        {QStringLiteral("Required"), false},
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("AlignHorizontal"), 0},
        {QStringLiteral("AlignVertical"), 2},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("ProFix"), QString()},
        {QStringLiteral("FormatStr"), QStringLiteral("###,##0.00")},
        {QStringLiteral("FormatType"), 0},
        {QStringLiteral("TextStyle"), 0},
        {QStringLiteral("ZeroStyle"), true},
        {QStringLiteral("EditStyle"), 0},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("PasswordChar"), QString()},
        {QStringLiteral("FocusColor"), color(kWhite)},
    };
    return designKeys(own, 0.0, {{QStringLiteral("MaxLength"), 0}});
}

// ---- formatting ------------------------------------------------------------

void STextBox::runFormatter()
{
    FormatInput in;
    in.value = value();
    in.formatType = formatType_;
    in.formatStr = formatStr_;
    in.proFix = proFix_;
    in.zeroStyle = zeroStyle_;
    const FormatResult r = formatValue(in);
    // keepShown leaves the present text on screen, whatever the result carries.
    if (!r.keepShown)
        setEditorText(r.shown);
    if (r.refused()) {
        refuse(r.message, r.icon, r.refocus);
        if (r.clearValue) {
            // A refused automatic number is emptied; while fields load it
            // is kept as it came, so nothing is lost without a word.
            if (!quiet())
                setValue(QString());
            // setValue above has already come back through the formatter with the empty value, so
            // going on would announce the text a second time.
            return;
        }
    }
    if (!r.skipTextChange)
        textChangeHandling();
}

// ---- layout ----------------------------------------------------------------

void STextBox::layoutPass()
{
    if (width() < 4 || height() < 4)
        return;
    const bool enabled = fieldEnabled();
    drawFrameRings(enabled, focusColor() == kWhite);
    if (status() == 1)
        makeEditor();
    QWidget *ed = currentEditor();
    // The focus colour needs both an open visit and real keyboard focus, so a field whose window
    // is in the background is laid out in its normal colour. A disabled field keeps the colours it
    // had.
    if (enabled)
        setEditorColors(focused_ && ed && ed->hasFocus() ? focusColor() : backColor());
    const QRect area = editorArea();
    if (text1_) {
        // A kept text is loaded at the old size first; textChangeHandling at the end fits it again
        // to the new one.
        if (text1_->geometry() != area)
            bringEditorUp(); // fitted where the text was set
        text1_->setGeometry(area);
    }
    if (password_)
        password_->setGeometry(area);
    // Outside entry mode both editors are hidden and the pass ends without any text work.
    if (status() != 1) {
        if (text1_)
            text1_->hide();
        if (password_)
            password_->hide();
        return;
    }
    // Not null here: status 1 has run makeEditor above.
    ed->show();
    textChangeHandling();
}

void STextBox::textChangeHandling()
{
    // Fitting the text or a listener to the notification can lead back here; the flag ends such a
    // loop at its first step.
    if (inTextChange_)
        return;
    inTextChange_ = true;
    // Fits the multi-line editor alone, and just when it holds the current text.
    if (!usingPassword() && !editorBehind_ && text1_)
        fitEditorText(text1_, designFontSize_, textStyle_, alignVertical_);
    notifyChanged("Text");
    if (QWidget *ed = currentEditor())
        ed->update();
    inTextChange_ = false;
}

void STextBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(backColor()));
    paintFrame(painter);
}

bool STextBox::hoverRingAllowed() const
{
    // Another focus colour already marks the field, and layoutPass hands the same test to
    // drawFrameRings.
    return borderStyle() == 1 && focusColor() == kWhite;
}

// ---- input -----------------------------------------------------------------

void STextBox::raiseKeyDown(QKeyEvent *event)
{
    int code = vbKeyCode(event);
    int shift = input::vbShift(event->modifiers());
    emit KeyDown(code, shift);
}

bool STextBox::acceptInsert(const QString &text, int selStart, int selEnd, const QString &inserted, bool typed) const
{
    if (typed) {
        const QChar ch = inserted.isEmpty() ? QChar() : inserted.at(0);
        // The typed character replaces the selection, whose ends may come in either order. With a
        // limit of 10 and 10 characters present, typing is refused (10 - 0 + 1 = 11), but with 2
        // of them selected it passes (10 - 2 + 1 = 9).
        if (maxLength_ > 0 && text.size() - std::abs(selEnd - selStart) + 1 > maxLength_)
            return false;
        return acceptsTypedChar(formatType_, formatStr_, text, std::min(selStart, selEnd), ch);
    }
    return acceptsInsertedText(formatType_, formatStr_, text, selStart, selEnd, inserted, maxLength_);
}

void STextBox::pointerPressed(int button, int shift, float x, float y, QWidget *surface)
{
    pressedOnSurface_ = surface == this;
    FieldControl::pointerPressed(button, shift, x, y, surface);
}

void STextBox::pointerReleased(int button, int shift, float x, float y, QWidget *surface)
{
    FieldControl::pointerReleased(button, shift, x, y, surface);
    // Click needs both press and release on the field's own surface; a press that began in an
    // editor does not count.
    if (surface == this && pressedOnSurface_)
        emit Click();
    pressedOnSurface_ = false;
}

bool STextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == text1_ || (password_ && watched == password_)) {
        if (event->type() == QEvent::FocusIn) {
            auto *fe = static_cast<QFocusEvent *>(event);
            // The window becoming active again during a visit restores the focus colour and
            // nothing else; starting a new visit would put the caret at the end and raise
            // CtlGotFocus again.
            if (!isWindowFocusChange(fe) || !focused_)
                focusEntry();
            else if (focused_)
                setEditorColors(focusColor());
        } else if (event->type() == QEvent::FocusOut) {
            auto *fe = static_cast<QFocusEvent *>(event);
            // A window change leaves the visit open, so switching windows does not store a
            // half-typed text.
            if (!isWindowFocusChange(fe)) {
                setEditorColors(backColor());
                focusExit();
            }
        }
    }
    // The editors still need the focus events themselves, so the base decides whether to stop
    // them.
    return FieldControl::eventFilter(watched, event);
}

void STextBox::focusEntry()
{
    if (anotherFieldRefusing())
        return; // the focus is on its way back to a field that refused its text
    if (!fieldEnabled() || status() == 0 || readOnly())
        return;
    setEditorColors(focusColor());
    if (focused_)
        return; // the visit goes on: the focus came back after a refusal
    // Entering by keyboard raises the same mouse events as a click near the top left corner, so
    // hosts that listen for them notice this entry too.
    pointerMoved(input::VbLeft, 0, 1, 1, activeEditor());
    emit MouseDown(input::VbLeft, 0, 1, 1);
    // The formatted text stays until the user changes it; a password box
    // has no other form than its value.
    editing_ = usingPassword();
    if (editing_)
        setEditorText(editingForm());
    moveCaretToEnd();
    // Set before CtlGotFocus, so a handler that puts a text into the field has it taken as typed.
    focused_ = true;
    emit CtlGotFocus();
}

void STextBox::beginEditing()
{
    if (!focused_ || editing_)
        return;
    // Set before the text is replaced, so a second call returns at the top. A value of 1234.5 is
    // now edited as 1234.5, whatever pattern it was shown in.
    editing_ = true;
    setEditorText(editingForm());
    moveCaretToEnd();
}

void STextBox::focusExit()
{
    if (!focused_)
        return;
    // The shown text is not read back, so a visit without changes cannot store the formatted form,
    // with its separators or rounding, as the value.
    if (!editing_) {
        // Nothing was changed: the value and its shown text stay.
        focused_ = false;
        emit CtlLostFocus();
        return;
    }
    const QString t = editorText();
    // Raised before the check and before setValue: a handler still reads the old Value, and the
    // text may yet be refused.
    if (t != value())
        emit Change();
    // An empty text passes and clears the value; something like "12a" in a numeric format is
    // refused and the visit stays open. When the focus returns, focusEntry finds focused_ set and
    // leaves the typed text alone.
    if (isNumericFormat(formatType_) && !t.isEmpty() && !tw::num::isNumeric(t)) {
        refuse(kMsgEnterNumber, tw::ui::Icon::Warning, true);
        return; // Value, the focused flag and the editor's text stay
    }
    leaving_ = true;
    setValue(t);
    leaving_ = false;
    // The flags fall after the value is stored and formatted, and before CtlLostFocus, so its
    // handlers see the visit closed.
    focused_ = false;
    editing_ = false;
    emit CtlLostFocus();
}

void STextBox::takeFocusBack()
{
    QWidget *ed = activeEditor();
    // Qt remembers setFocus on a hidden widget and acts on it when the widget is shown, which
    // could pull the focus here much later.
    if (ed->isVisible() && ed->isEnabled())
        ed->setFocus(Qt::OtherFocusReason);
}

} // namespace tw::fields
