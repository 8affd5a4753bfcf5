#pragma once
#include "fields/field_control.h"

namespace tw::fields {

class FieldTextEdit;
class FieldPasswordEdit;

// The message of the text field's exit check.
inline const QString kMsgEnterNumber = QStringLiteral("请输入数字格式！");

// STextBox: the text field (field type 编辑框), also used as a plain input
// box in windows (the login window's password box). Shows and prints its
// raw Value formatted by the value formatter, with or without the focus;
// once the user begins to change the text (entry mode, enabled, not
// read-only) the editor holds the raw value, and leaving the field checks
// the text, takes it as Value and raises Change when it differs.
//
// Events raised: Click (a click on the surface outside the editor),
// MouseDown / MouseMove / MouseUp (surface and editor; also once each at
// the focus entry with Button 1, Shift 0, X 1, Y 1), KeyDown (every key in
// the editor, before the character filter), CtlGotFocus, Change and
// CtlLostFocus. DblClick, KeyPress and KeyUp are never raised.
class STextBox : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool Required READ required WRITE setRequired)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(quint32 FocusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(double PrtChrSpace READ prtChrSpace WRITE setPrtChrSpace)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(int FormatType READ formatType WRITE setFormatType)
    Q_PROPERTY(QString FormatStr READ formatStr WRITE setFormatStr)
    Q_PROPERTY(QString ProFix READ proFix WRITE setProFix)
    Q_PROPERTY(bool ZeroStyle READ zeroStyle WRITE setZeroStyle)
    Q_PROPERTY(int EditStyle READ editStyle WRITE setEditStyle)
    Q_PROPERTY(int TextStyle READ textStyle WRITE setTextStyle)
    Q_PROPERTY(int AlignHorizontal READ alignHorizontal WRITE setAlignHorizontal)
    Q_PROPERTY(int AlignVertical READ alignVertical WRITE setAlignVertical)
    Q_PROPERTY(QString PasswordChar READ passwordChar WRITE setPasswordChar)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)

public:
    explicit STextBox(QWidget *parent = nullptr);
    ~STextBox() override;

    // Value: stores, notifies, then formats into the shown text (not while
    // a stored design is read).
    void setValue(const QString &value) override;
    // Text: the editor's text; setting it puts the text into the editor
    // unformatted.
    QString text() const override;
    void setText(const QString &text) override;
    void setFieldEnabled(bool enabled) override;
    void setReadOnly(bool readOnly) override;
    // Font: the font of the control and of the editor; takes the design
    // font size (whole points, halves to even).
    void setFieldFont(const QFont &font) override;

    int formatType() const { return formatType_; }
    void setFormatType(int type);
    QString formatStr() const { return formatStr_; }
    // With FormatType 0 or 10, a non-empty pattern also sets MaxLength to
    // its length.
    void setFormatStr(const QString &pattern);
    QString proFix() const { return proFix_; }
    void setProFix(const QString &prefix);
    bool zeroStyle() const { return zeroStyle_; }
    void setZeroStyle(bool on);
    int editStyle() const { return editStyle_; }
    void setEditStyle(int style);
    int textStyle() const { return textStyle_; }
    void setTextStyle(int style);
    int alignHorizontal() const { return alignHorizontal_; }
    void setAlignHorizontal(int align);
    int alignVertical() const { return alignVertical_; }
    void setAlignVertical(int align);
    QString passwordChar() const { return passwordChar_; }
    void setPasswordChar(const QString &ch);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    Q_INVOKABLE QString NumToHundred(double n) const;

    QList<PersistedKey> persistedKeys() const override;

    // The multi-line editor (Text1) and the editor in use (the password
    // box while PasswordChar is set). While the field is detached the
    // editor's text is kept aside (Text gives what the editor would) and
    // put into the editor, fitted, when it is asked for here.
    // Either builds the editor when the field has none yet (a field in
    // layout mode has none until it is asked for).
    FieldTextEdit *editor();
    QWidget *activeEditor();
    bool hasEditor() const { return text1_ != nullptr; }
    // Instance state: set by the focus entry, cleared when the exit
    // completes.
    bool focusedFlag() const { return focused_; }
    int designFontSize() const { return designFontSize_; }

protected:
    void layoutPass() override;
    void attachInner() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void pointerPressed(int button, int shift, float x, float y, QWidget *surface) override;
    void pointerReleased(int button, int shift, float x, float y, QWidget *surface) override;
    bool hoverStillActive() const override { return focused_; }
    bool hoverRingAllowed() const override;
    void takeFocusBack() override;
    void statusChanged() override;

private:
    // The editor, built with everything set on the field so far.
    FieldTextEdit *makeEditor();
    // The editor in use, nullptr before the editor is built.
    QWidget *currentEditor() const;
    QRect editorArea() const;
    bool usingPassword() const { return !passwordChar_.isEmpty(); }
    QString editorText() const;
    void setEditorText(const QString &text);
    // Puts a detached field's kept text into the editor and fits it, as
    // setting it there would have done; run before anything the fit
    // depends on changes.
    void bringEditorUp();
    void setEditorColors(quint32 back);
    void moveCaretToEnd();
    void runFormatter();
    // The value as the editor shows it during a visit (a zero of ZeroStyle empty).
    QString editingForm() const;
    void textChangeHandling();
    void focusEntry();
    void focusExit();
    // The visit's first change of the text: the editor takes the raw value.
    void beginEditing();
    bool acceptInsert(const QString &text, int selStart, int selEnd, const QString &inserted, bool typed) const;
    void raiseKeyDown(QKeyEvent *event);
    void applyAlignment();
    FieldPasswordEdit *passwordEdit();

    FieldTextEdit *text1_ = nullptr;
    FieldPasswordEdit *password_ = nullptr;
    int formatType_ = 0;
    QString formatStr_;
    QString proFix_;
    bool zeroStyle_ = true;
    int editStyle_ = 0;
    int textStyle_ = 0;
    int alignHorizontal_ = 0;
    int alignVertical_ = 2;
    QString passwordChar_;
    int maxLength_ = 0;

    bool focused_ = false;
    // During a visit the editor holds the raw value (the user began to
    // edit); until then it shows the formatted text.
    bool editing_ = false;
    bool ownText_ = false; // the field itself writes the editor's text
    bool leaving_ = false; // the visit's end writes the typed text into Value
    int designFontSize_ = 0;
    bool fieldFontSet_ = false; // the editor takes the field's font as set
    QColor editorBack_, editorFore_; // the colours given to the editor
    bool inTextChange_ = false;
    // Detached, or no editor yet: the text the editor has not been given.
    bool editorBehind_ = false;
    QString keptText_;
    bool pressedOnSurface_ = false;
};

} // namespace tw::fields
