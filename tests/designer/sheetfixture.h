#pragma once
#include "designer/property_frame.h"
#include "designer/sheet_items.h"
#include "designerfixture.h"
#include "fields/field_control.h"
#include "fields/field_registry.h"
#include "platform/messages.h"

#include <QRect>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace designertest {

// The designer window as the property sheet sees it. When the test gives it
// a real field control, control properties go to that control by name, and
// a name the control does not have fails as it would in the window.
class FakeWindow : public tw::designer::SheetContext {
public:
    std::vector<tw::templates::FieldRecord> fieldRows;
    tw::designer::LayoutModel model;
    QSize canvas{600, 400};
    int modified = 0, refreshed = 0, panelHidden = 0, marksDrawn = 0;
    std::vector<tw::fields::SelectionItem> marks;
    QStringList list{tw::designer::kNoField};
    int index = 0;
    QStringList silentTexts;
    std::vector<std::pair<QString, QVariant>> properties;
    std::vector<std::pair<QString, QString>> recreated; // new name, old control
    bool failRecreate = false;
    std::unique_ptr<tw::fields::FieldControl> control;
    tw::templates::DataCatalogue catalogue;
    int catalogueReads = 0;
    // The script editor: the calls (caption, script) and the answer.
    std::vector<std::pair<QString, QString>> editorCalls;
    std::vector<QString> editorFields;
    std::optional<QString> editorAnswer;

    std::vector<tw::templates::FieldRecord> &rows() override { return fieldRows; }
    tw::designer::LayoutModel &layout() override { return model; }
    QSize canvasPixels() const override { return canvas; }
    void setModified() override { ++modified; }
    void hideFormatPanel() override { ++panelHidden; }
    void markField(const tw::fields::SelectionItem &mark) override { marks = {mark}; }
    void drawSelectionMarks() override
    {
        ++marksDrawn;
        marks = model.marks();
    }
    QStringList nameList() const override { return list; }
    int nameListIndex() const override { return index; }
    QString nameListText() const override { return list.value(index); }
    void setNameListItem(int i, const QString &text) override { list[i] = text; }
    void setNameListTextSilently(const QString &text) override
    {
        silentTexts << text;
        index = int(list.indexOf(text));
    }
    void setControlProperty(const QString &p, const QVariant &v) override
    {
        properties.emplace_back(p, v);
        if (!control)
            return;
        const int geometry = int(QStringList{"Left", "Top", "Width", "Height"}.indexOf(p));
        if (geometry >= 0) {
            QRect r = control->geometry();
            const int n = v.toInt();
            if (geometry == 0)
                r.moveLeft(n);
            else if (geometry == 1)
                r.moveTop(n);
            else if (geometry == 2)
                r.setWidth(n);
            else
                r.setHeight(n);
            control->setGeometry(r);
            return;
        }
        if (!control->setProperty(p.toUtf8().constData(), v))
            throw std::runtime_error(("控件不支持属性 " + p).toStdString());
    }
    QVariant controlProperty(const QString &p) const override
    {
        if (!control)
            return {};
        const QRect r = control->geometry();
        const int geometry = int(QStringList{"Left", "Top", "Width", "Height"}.indexOf(p));
        if (geometry >= 0)
            return std::vector<int>{r.left(), r.top(), r.width(), r.height()}[size_t(geometry)];
        return control->property(p.toUtf8().constData());
    }
    void refreshControl() override { ++refreshed; }
    void recreateControl(int row, const QString &oldControl) override
    {
        if (failRecreate)
            throw std::runtime_error("控件无法创建");
        recreated.emplace_back(fieldRows[size_t(row)].name, oldControl);
    }

    tw::templates::DataCatalogue dataCatalogue() override
    {
        ++catalogueReads;
        return catalogue;
    }
    std::optional<QString> editScript(const QString &fieldName, const QString &caption, const QString &script) override
    {
        editorFields.push_back(fieldName);
        editorCalls.emplace_back(caption, script);
        return editorAnswer;
    }

    void load(std::vector<tw::templates::FieldRecord> r, int current)
    {
        fieldRows = std::move(r);
        model.rebuild(fieldRows);
        list = QStringList{tw::designer::kNoField};
        for (const tw::templates::FieldRecord &f : fieldRows)
            list << f.name;
        index = current;
    }
};

// The sheet widget, its frame and the fake window; messages are answered by
// the scripted responder.
struct Sheet {
    FakeWindow window;
    tw::propgrid::PropertySheet sheet;
    tw::designer::PropertyFrame frame{sheet, window};
    tw::ui::ScopedResponder messages;

    Sheet() { sheet.resize(250, 300); }
    void show(std::vector<tw::templates::FieldRecord> rows, int current = 1)
    {
        window.load(std::move(rows), current);
        frame.showFieldProperties();
    }
    QStringList categories() const
    {
        QStringList c;
        for (const auto &cat : sheet.categories())
            c << cat->caption;
        return c;
    }
    QStringList captions(int category) const
    {
        QStringList c;
        for (const auto &item : sheet.category(category)->items())
            c << item->caption;
        return c;
    }
    tw::propgrid::PropertyItem *item(int category, int item) const { return frame.itemAt(category, item); }
    // Sets an item's value as an edit would and applies it.
    void edit(int category, int item, const QVariant &value)
    {
        tw::propgrid::PropertyItem *it = frame.itemAt(category, item);
        if (!it)
            throw std::logic_error("no item there");
        it->value = value;
        frame.applyChange(it);
    }
};

// A sheet with every type's section and handler, and the current field's
// real control on the fake window (none for lines, rectangles and buttons).
struct TypedSheet : Sheet {
    TypedSheet() { tw::designer::installPropertySheets(frame); }
    void show(std::vector<tw::templates::FieldRecord> rows, int current = 1)
    {
        const QString type = rows.at(size_t(current - 1)).typeCaption;
        static const QHash<QString, QString> classes = {
            {"标签", "SLabel"},     {"编辑框", "STextBox"}, {"检查框", "SCheckBox"},
            {"日期", "SDateBox"},   {"下拉框", "SComboBox"}, {"金额明细", "SMoney"},
            {"间隔框", "SSpace"},   {"条形码", "SCode"},    {"图片", "SImage"},
        };
        window.control.reset();
        if (classes.contains(type))
            window.control.reset(tw::fields::createFieldControl(tw::fields::classIdOf(classes.value(type))));
        Sheet::show(std::move(rows), current);
    }
    template <class T>
    T *control() const
    {
        return qobject_cast<T *>(window.control.get());
    }
};

// Sections of the sheet that read alike for most field types: the print
// section's first and last items, and the data source.
inline const QStringList kPrintHead = {
    "[打印]", "|  是否打印| Text check:1",
    "|  打印字体| Font =Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9",
    "|  打印字体颜色| Colour =0"};
inline const QStringList kPrintTail = {"|  打印顶边距| Decimal =0 [..1000]", "|  打印左边距| Decimal =0 [..1000]",
                                       "|  打印高度| Decimal =0 [..1000]", "|  打印宽度| Decimal =0 [..1000]"};
inline const QStringList kDataSource = {"[关联数据源]", "|  关联表名| Option =1 {<无>:1}",
                                        "|  关联列名| Option =1 {<无>:1}", "|  默认分组| Text check:1",
                                        "|  分组| Text =<无> ro"};

// A field of the given type with parameters (MT<n>) set.
inline tw::templates::FieldRecord field(const QString &type, std::vector<std::pair<int, QString>> params,
                                        int width = 200)
{
    tw::templates::FieldRecord r = row("f", type, 0, 0, width, 30);
    for (const auto &[n, v] : params)
        r.setParam(n, v);
    return r;
}

// Changes an item as the user would: a check item by its button, any other
// by typing or picking.
inline void change(TypedSheet &s, int category, int position, const QVariant &input)
{
    tw::propgrid::PropertyItem *item = s.item(category, position);
    ASSERT_NE(item, nullptr);
    if (item->editFlags == tw::propgrid::kEditCheck)
        ASSERT_TRUE(s.sheet.pressButton(item, 1));
    else
        ASSERT_TRUE(s.sheet.userEdit(item, input)) << item->caption.toStdString();
}

// Properties as "name=value" texts.
inline QString texts(const std::vector<std::pair<QString, QVariant>> &p)
{
    QStringList s;
    for (const auto &[name, value] : p)
        s << name + "=" + value.toString();
    return s.join(" ");
}

// A control property read back against the value set (a yes/no property
// reads back as a bool).
inline bool sameValue(const QVariant &got, const QVariant &set)
{
    if (got.typeId() == QMetaType::Bool)
        return got.toBool() == set.toBool();
    return got.toString() == set.toString();
}

inline QString kindName(tw::propgrid::ItemKind k)
{
    switch (k) {
    case tw::propgrid::ItemKind::Text: return "Text";
    case tw::propgrid::ItemKind::Number: return "Number";
    case tw::propgrid::ItemKind::Colour: return "Colour";
    case tw::propgrid::ItemKind::Font: return "Font";
    case tw::propgrid::ItemKind::Decimal: return "Decimal";
    case tw::propgrid::ItemKind::Picture: return "Picture";
    case tw::propgrid::ItemKind::Option: return "Option";
    case tw::propgrid::ItemKind::MultiLine: return "MultiLine";
    }
    return "?";
}

inline QString bound(const std::optional<double> &b)
{
    return b ? QString::number(*b) : QString();
}

// One line per item: caption (blanks kept, between bars), kind, value (a
// check item: its icon), options with their data, spin bounds, edit flags
// and read-only.
inline QString describe(const tw::propgrid::PropertyItem &item)
{
    QString s = "|" + item.caption + "| " + kindName(item.kind());
    if (item.editFlags == tw::propgrid::kEditCheck)
        s += " check:" + QString::number(item.buttons.at(0).iconIndex);
    else
        s += " =" + item.value.toString();
    if (!item.options.empty()) {
        QStringList o;
        for (const auto &opt : item.options)
            o << (opt.data.isValid() ? opt.caption + ":" + opt.data.toString() : opt.caption);
        s += " {" + o.join(",") + "}";
    }
    if (item.lower || item.upper)
        s += " [" + bound(item.lower) + ".." + bound(item.upper) + "]";
    if (item.editFlags == tw::propgrid::kEditList)
        s += " list";
    if (item.editFlags == tw::propgrid::kEditCode)
        s += " code";
    if (item.readOnly)
        s += " ro";
    return s;
}

// The whole sheet, categories in brackets.
inline QStringList dump(const Sheet &s)
{
    QStringList lines;
    for (const auto &cat : s.sheet.categories()) {
        lines << "[" + cat->caption + "]";
        for (const auto &item : cat->items())
            lines << describe(*item);
    }
    return lines;
}

} // namespace designertest
