/*
 * Builds the designer's live controls from field records and sets their properties from a table of
 * steps. For each type caption the table lists which property takes which column or parameter, in
 * the order they are written. createFieldControl picks the widget class, enters the control in
 * CanvasControls, runs the steps through setStep and propertyValue, then places the control and
 * passes it to the router. Lines and rectangles are outline widgets painted here; the button has
 * its own class, and the other types are created by class id.
 */
#include "designer/controlfactory.h"

#include "designer/layoutmodel.h"
#include "fields/controlitems.h"
#include "fields/fieldcolor.h"
#include "fields/fieldcontrol.h"
#include "fields/fieldregistry.h"
#include "platform/fonttext.h"

#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>

namespace tw::designer {

using templates::FieldRecord;

// Style 1 and any number outside 0 to 5 give a solid line; 0 draws no line.
Qt::PenStyle borderPenStyle(int s)
{
    switch (s) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// ---- outlines ----

OutlineItem::OutlineItem(QWidget *parent) : QWidget(parent)
{
    // Clicks pass through an outline to the widget beneath it, and without a system background
    // what lies under it shows through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void OutlineItem::setBorderStyle(int s)
{
    style_ = s;
    shapeChanged();
}

void OutlineItem::setBorderWidth(int w)
{
    // A stored width of 0 or less becomes 1; hiding the outline is the job of style 0.
    width_ = qMax(1, w);
    shapeChanged();
}

void OutlineItem::setBorderColor(quint32 c)
{
    colour_ = c;
    shapeChanged();
}

QPen OutlineItem::pen() const
{
    QPen p(fields::toQColor(colour_));
    p.setWidth(width_);
    p.setStyle(borderPenStyle(style_));
    return p;
}

// The end points are in canvas coordinates. Each of the four setters recomputes the geometry, so
// they can run in any order while a record loads.
void LineItem::setX1(int v)
{
    p1_.setX(v);
    shapeChanged();
}
void LineItem::setY1(int v)
{
    p1_.setY(v);
    shapeChanged();
}
void LineItem::setX2(int v)
{
    p2_.setX(v);
    shapeChanged();
}
void LineItem::setY2(int v)
{
    p2_.setY(v);
    shapeChanged();
}

void LineItem::shapeChanged()
{
    // The widget must cover the pen's full thickness. With width 3 the pad is 2, so a line from
    // (10,10) to (50,10) gets a widget from (8,8) to (52,12). normalized() allows for an end point
    // left of or above the start.
    const int pad = borderWidth() / 2 + 1;
    setGeometry(QRect(p1_, p2_).normalized().adjusted(-pad, -pad, pad, pad));
    update();
}

void LineItem::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    g.setPen(pen());
    // Subtracting pos() turns canvas coordinates into the widget's own.
    g.drawLine(p1_ - pos(), p2_ - pos());
}

void RectangleItem::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    QPen p = pen();
    g.setPen(p);
    // Insets the pen so the whole stroke stays inside the widget. With width 3 on a widget 100
    // pixels wide, the sides are centred on 1 and 98 and cover pixels 0 to 2 and 97 to 99. The
    // extra -1 is needed because drawRect puts its right edge at x plus width.
    const int half = p.width() / 2;
    g.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));
}

// ---- the table ----

bool CanvasControls::add(const QString &name, QWidget *control)
{
    auto it = controls_.find(name);
    // An entry whose widget was destroyed elsewhere holds a null QPointer and counts as free.
    if (it != controls_.end() && *it)
        return false;
    controls_.insert(name, control);
    return true;
}

QWidget *CanvasControls::find(const QString &name) const { return controls_.value(name).data(); }

void CanvasControls::remove(const QString &name)
{
    if (QPointer<QWidget> w = controls_.take(name))
        delete w.data();
}

void CanvasControls::clear()
{
    for (const QPointer<QWidget> &w : std::as_const(controls_))
        delete w.data();
    controls_.clear();
}

// QHash keeps no order, so a caller that needs a stable one must sort the names.
QStringList CanvasControls::names() const
{
    QStringList out;
    for (auto it = controls_.begin(); it != controls_.end(); ++it)
        if (it.value())
            out << it.key();
    return out;
}

// The result is both the key in CanvasControls and the widget's objectName.
QString controlNameOf(const QString &fieldName) { return fieldName + kControlSuffix; }

// ---- property steps ----

namespace {

using Get = std::function<QVariant(const FieldRecord &)>;

// A step that copies the record's parameter n into the property. The number belongs to the type,
// not the property: FormatStr is 2 for 标签 and 3 for 日期.
PropertyStep mt(const char *property, int n)
{
    return {property, [n](const FieldRecord &r) { return QVariant(r.param(n)); }};
}

const PropertyStep kFont{"Font", [](const FieldRecord &r) { return QVariant(FontText::parse(r.font).toQFont()); }};
const PropertyStep kVisible{"Visible", [](const FieldRecord &) { return QVariant(true); }};
const PropertyStep kBackColor{"BackColor", [](const FieldRecord &r) { return QVariant(r.backColor); }};
const PropertyStep kBackStyle{"BackStyle", [](const FieldRecord &r) { return QVariant(r.backStyle); }};
const PropertyStep kBorderColor{"BorderColor", [](const FieldRecord &r) { return QVariant(r.borderColor); }};
const PropertyStep kBorderStyle{"BorderStyle", [](const FieldRecord &r) { return QVariant(r.showBorder ? 1 : 0); }};
const PropertyStep kForeColor{"ForeColor", [](const FieldRecord &r) { return QVariant(r.foreColor); }};
const PropertyStep kLocked{"Locked", [](const FieldRecord &r) { return QVariant(r.locked); }};
const PropertyStep kPreset{"Value", [](const FieldRecord &r) { return QVariant(r.preset); }};

// The colour, frame and lock steps every field control ends with.
std::vector<PropertyStep> frameSteps(bool backStyle)
{
    std::vector<PropertyStep> s{kBackColor};
    if (backStyle)
        s.push_back(kBackStyle);
    s.insert(s.end(), {kBorderColor, kBorderStyle, kForeColor, kLocked});
    return s;
}

std::vector<PropertyStep> join(std::vector<PropertyStep> a, const std::vector<PropertyStep> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Step lists by type caption. The table is also the test for a known type, since
// createFieldControl refuses a caption that has no list.
const QHash<QString, std::vector<PropertyStep>> &stepTable()
{
    static const QHash<QString, std::vector<PropertyStep>> table = [] {
        QHash<QString, std::vector<PropertyStep>> t;
        const std::vector<PropertyStep> outline{mt("BorderStyle", 1), mt("BorderWidth", 2), mt("BorderColor", 3)};
        // A line's width and height columns hold its second end point, not a size: left 10, top
        // 10, width 50, height 10 draws from (10,10) to (50,10).
        t.insert(QStringLiteral("直线"),
                 join({kVisible,
                       {"X1", [](const FieldRecord &r) { return QVariant(r.left); }},
                       {"Y1", [](const FieldRecord &r) { return QVariant(r.top); }},
                       {"X2", [](const FieldRecord &r) { return QVariant(r.width); }},
                       {"Y2", [](const FieldRecord &r) { return QVariant(r.height); }}},
                      outline));
        // The position is not a step here; createFieldControl sets it with setGeometry.
        t.insert(QStringLiteral("矩形"), join({kVisible}, outline));
        t.insert(QStringLiteral("按钮"),
                 {kVisible, {"Caption", [](const FieldRecord &r) { return QVariant(r.preset); }}});
        t.insert(QStringLiteral("标签"),
                 join(join({kFont, kVisible}, frameSteps(true)),
                      {mt("FormatType", 1), mt("FormatStr", 2), mt("ProFix", 3), mt("AlignVertical", 4),
                       mt("AlignHorizontal", 5), mt("TextStyle", 7), mt("ZeroStyle", 8), mt("ChrSpace", 10),
                       mt("LineSpace", 11), mt("TextAngle", 12), kPreset}));
        t.insert(QStringLiteral("编辑框"), join({kFont, kVisible}, frameSteps(false)));
        t.insert(QStringLiteral("日期"),
                 join({kFont, kVisible, mt("DateStyle", 1), mt("DateType", 2), mt("FormatStr", 3), mt("LabelStyle", 4),
                       mt("CtlSplit", 5), mt("ShowLabel", 6), mt("LabelWidth", 7)},
                      frameSteps(true)));
        t.insert(QStringLiteral("下拉框"), join({kFont, kVisible}, frameSteps(false)));
        t.insert(QStringLiteral("金额明细"),
                 join({kFont, kVisible, mt("FixHeight", 2), mt("max", 3), mt("min", 4), mt("FixRow", 5)},
                      frameSteps(true)));
        t.insert(QStringLiteral("间隔框"),
                 join({kFont, kVisible, mt("CtlStyle", 1), mt("NumberCount", 2), mt("max", 3), mt("min", 4),
                       mt("ProFix", 5), mt("Seal", 6), mt("LabelWidth", 7), mt("ShowLabel", 8)},
                      frameSteps(true)));
        // Value comes from parameter 3 here, not from the preset as in 标签 and 条形码.
        t.insert(QStringLiteral("检查框"),
                 join(join({kFont, kVisible, mt("CtlStyle", 1)}, frameSteps(true)), {mt("Value", 3)}));
        t.insert(QStringLiteral("条形码"),
                 join(join({kFont, kVisible, mt("CodeType", 1), mt("ModelNo", 2), mt("style", 3), mt("ShowData", 4),
                            mt("Direction", 5), mt("QuietZone", 6)},
                           frameSteps(false)),
                      {kPreset}));
        t.insert(QStringLiteral("图片"),
                 join({kVisible, mt("FilePath", 1), mt("ScaleMethod", 2), mt("ScaleLocal", 3), mt("ScaleRate", 4),
                       mt("Embed", 5),
                       // The embedded bytes: only for a named, embedded picture;
                       // read back from the control after FilePath and Embed.
                       {"ImageStream", [](const FieldRecord &r) { return r.image.isNull() ? QVariant() : QVariant(r.image); }}},
                      frameSteps(true)));
        return t;
    }();
    return table;
}

// 直线, 矩形 and 按钮 are absent because createFieldControl builds them directly; they and unknown
// captions give an empty string.
QString fieldClassId(const QString &type)
{
    static const QHash<QString, QString> ids = {
        {QStringLiteral("标签"), QStringLiteral("SLabel")},       {QStringLiteral("编辑框"), QStringLiteral("STextBox")},
        {QStringLiteral("日期"), QStringLiteral("SDateBox")},     {QStringLiteral("下拉框"), QStringLiteral("SComboBox")},
        {QStringLiteral("金额明细"), QStringLiteral("SMoney")},   {QStringLiteral("间隔框"), QStringLiteral("SSpace")},
        {QStringLiteral("检查框"), QStringLiteral("SCheckBox")},  {QStringLiteral("条形码"), QStringLiteral("SCode")},
        {QStringLiteral("图片"), QStringLiteral("SImage")},
    };
    const QString name = ids.value(type);
    return name.isEmpty() ? QString() : fields::classIdOf(name);
}

bool numericText(const QString &t, double &out)
{
    bool ok = false;
    out = t.trimmed().toDouble(&ok);
    return ok;
}

void setStep(QWidget *control, const PropertyStep &step, const FieldRecord &record)
{
    const QVariant stored = step.value(record);
    if (!stored.isValid())
        return;
    // Qt property names are case sensitive and QWidget's is "visible", so this step calls
    // setVisible itself. A child added to a canvas already on screen stays hidden until it is
    // shown.
    if (qstrcmp(step.property, "Visible") == 0) {
        control->setVisible(stored.toBool());
        return;
    }
    if (qstrcmp(step.property, "ImageStream") == 0) {
        if (!control->property("FilePath").toString().isEmpty() && control->property("Embed").toInt() == 1)
            control->setProperty("ImageStream", stored);
        return;
    }
    const QMetaObject *meta = control->metaObject();
    const int index = meta->indexOfProperty(step.property);
    // A property the class does not declare is skipped; setProperty would create a dynamic one
    // instead.
    if (index < 0)
        return;
    const QVariant value = propertyValue(stored, meta->property(index).metaType());
    if (value.isValid())
        meta->property(index).write(control, value);
}

} // namespace

const std::vector<PropertyStep> &controlSteps(const QString &typeCaption)
{
    static const std::vector<PropertyStep> none;
    auto it = stepTable().find(typeCaption);
    return it == stepTable().end() ? none : *it;
}

// Converts a stored value to the property's own type. An invalid result tells setStep to leave the
// property alone, so blank text for a number keeps the control's default instead of writing 0.
QVariant propertyValue(const QVariant &stored, QMetaType target)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    const bool isText = stored.typeId() == QMetaType::QString;
    switch (target.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = 0;
        if (isText) {
            if (!numericText(stored.toString(), d))
                return {};
        } else {
            bool ok = false;
            d = stored.toDouble(&ok);
            if (!ok)
                return {};
        }
        // Whole-number targets are rounded, not cut: "12.6" gives 13. The detour through double is
        // exact for integers up to 2^53, which covers 32-bit colours.
        QVariant v = (target.id() == QMetaType::Double || target.id() == QMetaType::Float) ? QVariant(d)
                                                                                           : QVariant(qint64(qRound64(d)));
        v.convert(target);
        return v;
    }
    case QMetaType::Bool: {
        // Text may be a word or a number: "true" and "-1" give true, "0" gives false, and "yes"
        // gives no value.
        if (isText) {
            const QString t = stored.toString().trimmed();
            if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
                return false;
            double d = 0;
            if (!numericText(t, d))
                return {};
            return d != 0;
        }
        return stored.toBool();
    }
    case QMetaType::QString: return stored.toString();
    default: {
        QVariant v = stored;
        return v.convert(target) ? v : QVariant();
    }
    }
}

QWidget *createFieldControl(const FieldRecord &record, QWidget *canvas, CanvasControls &controls,
                            fields::ControlItems *router, ControlMode mode)
{
    const QString type = record.typeCaption;
    const QString name = controlNameOf(record.name);
    const std::vector<PropertyStep> &steps = controlSteps(type);
    if (steps.empty() || controls.find(name))
        return nullptr;
    QWidget *control = nullptr;
    const bool line = type == kLineKind, rectangle = type == kRectangleKind;
    const bool button = type == QStringLiteral("按钮");
    if (line)
        control = new LineItem(canvas);
    else if (rectangle)
        control = new RectangleItem(canvas);
    else if (button)
        control = new ButtonItem(canvas);
    else
        control = fields::createFieldControl(fieldClassId(type), canvas);
    // Nothing has entered the table yet, so a failed build leaves it unchanged.
    if (!control)
        return nullptr;
    control->setObjectName(name);
    controls.add(name, control);
    {
        fields::LoadingScope loading;
        for (const PropertyStep &step : steps)
            setStep(control, step, record);
        // The drop-down button's picture, decoded in memory; bytes that are
        // no picture leave the standard arrow.
        if (type == QStringLiteral("下拉框") && !record.image.isNull()) {
            QPixmap picture;
            if (picture.loadFromData(record.image))
                control->setProperty("DropDownPic", picture);
        }
        // Set after the steps, and just on classes that declare Status, for the same reason as in
        // setStep.
        if (mode == ControlMode::Entry && control->metaObject()->indexOfProperty("Status") >= 0)
            control->setProperty("Status", 1);
    }
    // A line already has its geometry from its end points; setting it here would treat X2 and Y2
    // as a size.
    if (!line)
        control->setGeometry(record.left, record.top, record.width, record.height);
    // The button is added with false and the field controls with true; lines and rectangles are
    // not routed, and the router may be null.
    if (router && button)
        router->Add(control, false);
    else if (router && !line && !rectangle)
        router->Add(control, true);
    return control;
}

} // namespace tw::designer
