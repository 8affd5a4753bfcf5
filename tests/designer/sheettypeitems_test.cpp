/*
 * Drives edits through the property sheet and checks where they land: in the field row's numbered
 * parameters, on the live control and in the other items of the sheet. The usual path is to show a
 * single field, change one item by category and position, then compare the stored parameter, the
 * properties the window recorded and the control's own state. Some settings reach only the row,
 * others the control too, and a change of kind may also reset values and switch read-only marks.
 * Where the control's state decides the result, a test sets it by hand after showing the field and
 * before the edit.
 */
#include "sheetfixture.h"

#include "fields/scode.h"
#include "fields/sdatebox.h"
#include "fields/simage.h"
#include "fields/slabel.h"
#include "fields/smoney.h"
#include "fields/sspace.h"
#include "templates/field_schema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::propgrid::PropertyItem;
using tw::templates::FieldRecord;

namespace {

// Encodes a tiny picture in memory, so the tests need no image files beside them. The drop-down
// test checks the size of 5 by 4 again, so the two must be changed together.
QByteArray pictureBytes(const char *format)
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The file is closed and its data flushed when f goes out of scope, so a caller can read the
// returned path at once. The directory must outlive each use of the path, because QTemporaryDir
// removes its content when destroyed.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST(SheetTypeItems, PlainItemsWriteColumnAndControl)
{
    struct Case {
        QString type;
        std::vector<std::pair<int, QString>> params;
        int position; // in 显示
        // An empty QVariant flips a check item; text picks an option or is entered as it stands.
        QVariant input;
        int column; // MTn
        // The stored text can differ from the input. An option writes its data (EAN-8 becomes 3, 万
        // becomes 5), and a number above the limit is cut to it (quiet zone 250 becomes 100, fixed
        // height 5000 becomes 3000).
        QString written;
        // Written as name=value, and empty where the edit goes to the row alone and sets no
        // property on the control.
        QString properties;
    } cases[] = {
        // a QR setting reaches only a QR code's control, a bar setting only a barcode's
        {"条形码", {{1, "0"}}, 4, "MicroQR", 2, "3", "ModelNo=3"},
        {"条形码", {{1, "1"}}, 5, "EAN-8", 3, "3", "style=3"},
        {"条形码", {{1, "1"}}, 6, {}, 4, "1", "ShowData=1"},
        {"条形码", {{1, "0"}}, 7, "270度", 5, "3", "Direction=3"},
        {"条形码", {{1, "0"}}, 8, "250", 6, "100", "QuietZone=100"},
        {"图片", {{2, "0"}}, 4, "随机", 3, "1", "ScaleLocal=1"},
        {"图片", {{2, "0"}}, 5, "150", 4, "150", "ScaleRate=150"},
        {"检查框", {}, 3, "甲组", 2, "甲组", ""},
        {"检查框", {}, 4, {}, 3, "1", "Value=1"},
        {"间隔框", {{1, "3"}}, 4, "12", 2, "12", "NumberCount=12"},
        {"间隔框", {{1, "0"}}, 5, "万", 3, "5", "max=5"},
        {"间隔框", {{1, "0"}}, 6, "角", 4, "10", "min=10"},
        {"间隔框", {{1, "0"}}, 8, {}, 6, "1", ""},
        {"金额明细", {}, 3, "人民币", 1, "人民币", ""},
        {"金额明细", {}, 4, "5000", 2, "3000", "FixHeight=3000"},
        {"金额明细", {}, 5, "亿", 3, "1", "max=1"},
        {"金额明细", {}, 6, "分", 4, "11", "min=11"},
        {"金额明细", {}, 7, {}, 5, "1", "FixRow=1"},
        {"金额明细", {}, 8, {}, 6, "1", ""},
        {"金额明细", {}, 9, {}, 7, "1", ""},
        {"下拉框", {}, 4, "降序", 2, "2", ""},
        {"下拉框", {}, 5, {}, 4, "1", ""},
        {"下拉框", {{1, "1"}}, 7, "甲\n乙", 8, "甲\n乙", ""},
        {"日期", {{1, "5"}}, 5, "yy/M/d", 3, "yy/M/d", "FormatStr=yy/M/d"},
        {"日期", {{1, "3"}}, 7, "50,50,50", 5, "50,50,50", "CtlSplit=50,50,50"},
        {"日期", {{1, "4"}}, 11, {}, 9, "1", ""},
        {"编辑框", {{1, "0"}}, 7, {}, 8, "1", ""},
        {"标签", {{1, "12"}}, 4, "0.00", 2, "0.00", "FormatStr=0.00"},
        {"编辑框", {{1, "12"}}, 4, "0.00", 2, "0.00", ""},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        const FieldRecord r = field(c.type, c.params);
        s.show({r});
        if (auto *code = s.control<tw::fields::SCode>())
            code->setCodeType(r.paramInt(1)); // as the window builds it from the row
        const std::string what = (c.type + s.item(1, c.position)->caption).toStdString();
        change(s, 1, c.position, c.input);
        EXPECT_GE(s.window.modified, 1) << what;
        EXPECT_EQ(s.window.fieldRows[0].param(c.column), c.written) << what;
        EXPECT_EQ(texts(s.window.properties), c.properties) << what;
        // The recorded list shows only what was sent. Reading each property back from the control
        // shows that it exists under that name and took an equal value.
        for (const auto &[name, value] : s.window.properties)
            EXPECT_TRUE(sameValue(s.window.control->property(name.toUtf8().constData()), value)) << what << " " << name.toStdString();
    }
}

// The handlers write the column the field schema gives a caption: every
// type parameter the schema names is shown on its type's sheet, and every
// item of 显示 but the name, preset, caption, script and button picture is
// a type parameter of the schema.
TEST(SheetTypeItems, SheetCaptionsAreTheSchemasParameters)
{
    using tw::templates::FieldType;
    const QStringList notParams = {"名称", "预置数据", "文本", "单击代码", "按钮图像"};
    for (int t = 0; t < tw::templates::kFieldTypeCount; ++t) {
        // The cast relies on field types numbered from 0 to kFieldTypeCount - 1 without gaps.
        const FieldType type = FieldType(t);
        const QString caption = tw::templates::fieldTypeCaption(type);
        TypedSheet s;
        s.show({field(caption, {})});
        // Captions are gathered from all categories, since a schema parameter may sit outside 显示,
        // as a label's alignments do. The reverse check further down looks at the first category
        // alone.
        QStringList shown;
        for (const auto &cat : s.sheet.categories())
            for (const auto &item : cat->items())
                shown << sheetCaption(item->caption);
        for (const tw::templates::SchemaRow &r : tw::templates::fieldSchema(type))
            if (!r.sheetCaption.isEmpty())
                EXPECT_TRUE(shown.contains(r.sheetCaption)) << (caption + r.sheetCaption).toStdString();
        for (const auto &item : s.sheet.category(1)->items()) {
            const QString c = sheetCaption(item->caption);
            if (!notParams.contains(c))
                EXPECT_TRUE(tw::templates::paramCaptioned(type, c)) << (caption + c).toStdString();
        }
    }
    // The number behind a caption depends on the type: 参与票据查询 is 9 on a label and 6 on a picture.
    // A lookup therefore needs both type and caption, and a caption the type lacks gives nullopt.
    EXPECT_EQ(tw::templates::paramCaptioned(FieldType::ComboBox, "根目录"), 10);
    EXPECT_EQ(tw::templates::paramCaptioned(FieldType::Label, "参与票据查询"), 9);
    EXPECT_EQ(tw::templates::paramCaptioned(FieldType::Image, "参与票据查询"), 6);
    EXPECT_EQ(tw::templates::paramCaptioned(FieldType::Label, "编码个数"), std::nullopt);
}

TEST(SheetTypeItems, CodeSettingsWaitForTheirKindOfCode)
{
    // The control decides: a QR setting leaves a barcode alone and the
    // other way round; the column is written either way.
    struct Case {
        // The row's type matches the edited item in these cases (0 with QR item 4, 1 with bar
        // items 5 and 6), and the control's type is what makes the difference. MicroQR picked over
        // a barcode control still writes 3 to column 2, but records no property.
        int rowType, controlType;
        int position;
        QString pick;
        int column;
        QString written;
        QString properties;
    } cases[] = {
        {0, 1, 4, "MicroQR", 2, "3", ""},
        {0, 0, 4, "MicroQR", 2, "3", "ModelNo=3"},
        {1, 0, 5, "Code-39", 3, "6", ""},
        {1, 0, 6, "", 4, "1", ""},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({field("条形码", {{1, QString::number(c.rowType)}})});
        // Comes after show() and before the edit, so that row and control can disagree at the
        // moment the change is handled.
        s.control<tw::fields::SCode>()->setCodeType(c.controlType);
        change(s, 1, c.position, c.pick);
        EXPECT_EQ(s.window.fieldRows[0].param(c.column), c.written) << c.position;
        EXPECT_EQ(texts(s.window.properties), c.properties) << c.position;
    }
}

TEST(SheetTypeItems, SharedItemsByFieldType)
{
    // One caption can act differently by type: a new 前缀 reaches the label as ProFix, while for the
    // text box only column 3 changes. <无> is stored literally but sent to the label as an empty
    // prefix. A label width of 7.5 is stored as typed and reaches the control as 8.
    struct Case {
        QString type;
        int position;
        QVariant input;
        int column;
        QString written;
        QString properties;
    } cases[] = {
        {"标签", 5, "<无>", 3, "<无>", "ProFix="},
        {"标签", 5, "美元", 3, "美元", "ProFix=美元"},
        {"编辑框", 5, "港币", 3, "港币", ""},
        {"间隔框", 7, "零", 5, "零", ""},
        {"间隔框", 9, "7.5", 7, "7.5", "LabelWidth=8"},
        {"间隔框", 10, {}, 8, "1", "ShowLabel=1"},
        {"日期", 8, {}, 6, "0", "ShowLabel=0"},
        {"标签", 8, {}, 9, "1", ""},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        // Kind 1 keeps 前缀 editable on label and text box. Parameter 6 starts at 1, so flipping
        // item 8 of the date gives 0.
        FieldRecord r = field(c.type, {{1, c.type == "标签" || c.type == "编辑框" ? "1" : "0"}, {6, "1"}});
        s.show({r});
        const std::string what = (c.type + s.item(1, c.position)->caption).toStdString();
        change(s, 1, c.position, c.input);
        EXPECT_EQ(s.window.fieldRows[0].param(c.column), c.written) << what;
        EXPECT_EQ(texts(s.window.properties), c.properties) << what;
    }
}

TEST(SheetTypeItems, FormatKinds)
{
    // A label: the control and MT1; 格式 and 前缀 by the kind; MT2 stays.
    TypedSheet label;
    // Going from text (0) to the custom format (12) opens 格式 and locks 前缀 while the stored format
    // survives. The text box below behaves differently: there the new kind replaces the format.
    label.show({field("标签", {{1, "0"}, {2, "#,##0"}})});
    change(label, 1, 3, "自定义格式");
    EXPECT_EQ(label.window.fieldRows[0].param(1), "12");
    EXPECT_EQ(label.window.fieldRows[0].param(2), "#,##0");
    EXPECT_EQ(label.control<tw::fields::SLabel>()->formatType(), 12);
    EXPECT_FALSE(label.item(1, 4)->readOnly);
    EXPECT_TRUE(label.item(1, 5)->readOnly);

    // A text box: MT1 and a format text by the kind, the control untouched.
    struct Case {
        QString kind;
        QString format;
        bool formatReadOnly, prefixReadOnly, zeroReadOnly;
    } cases[] = {
        {"自动编号", "ES######DR", false, true, true},
        {"数字", "", true, true, false},
        {"中文大写二", "", true, false, false},
        {"自定义格式", "###,##0.00", false, true, false},
        {"文本", "", false, true, false},
    };
    // One sheet runs through all the kinds, so a case starts from the result of the one before and
    // must overwrite its format and read-only marks; the first has to replace -999.99. Reordering
    // the cases changes what they prove.
    TypedSheet box;
    box.show({field("编辑框", {{1, "0"}, {2, "-999.99"}})});
    for (const Case &c : cases) {
        change(box, 1, 3, c.kind);
        EXPECT_EQ(box.window.fieldRows[0].param(2), c.format) << c.kind.toStdString();
        EXPECT_EQ(box.item(1, 4)->value.toString(), c.format) << c.kind.toStdString();
        EXPECT_EQ(box.item(1, 4)->readOnly, c.formatReadOnly) << c.kind.toStdString();
        EXPECT_EQ(box.item(1, 5)->readOnly, c.prefixReadOnly) << c.kind.toStdString();
        EXPECT_EQ(box.item(1, 7)->readOnly, c.zeroReadOnly) << c.kind.toStdString();
    }
    // The list is not cleared between the cases, so this single check covers all five changes.
    EXPECT_TRUE(box.window.properties.empty());
}

TEST(SheetTypeItems, TextControlByFieldType)
{
    TypedSheet label;
    label.show({field("标签", {{7, "0"}})});
    // Distributed text opens both character spacings and locks the print spacing. The change to
    // fixed print spacing then locks 字符间距 and opens 打印字符间隔, which shows that the marks are worked
    // out again after an edit and not only when the sheet is built.
    change(label, 1, 6, "文本分散");
    EXPECT_EQ(label.control<tw::fields::SLabel>()->textStyle(), 3);
    EXPECT_FALSE(label.item(1, 9)->readOnly);
    EXPECT_FALSE(label.item(1, 10)->readOnly);
    EXPECT_TRUE(label.item(4, 4)->readOnly);
    change(label, 1, 6, "固定打印间隔");
    EXPECT_TRUE(label.item(1, 9)->readOnly);
    EXPECT_FALSE(label.item(4, 4)->readOnly);
    EXPECT_EQ(label.window.fieldRows[0].param(7), "4");

    // For these two types the choice goes to column 7 and locks the print spacing, but no property
    // is sent to the control.
    for (const QString type : {"编辑框", "下拉框"}) {
        TypedSheet s;
        s.show({field(type, {{7, "0"}})});
        change(s, 1, 6, "缩小字体填充");
        EXPECT_EQ(s.window.fieldRows[0].param(7), "1");
        EXPECT_TRUE(s.item(4, 4)->readOnly) << type.toStdString();
        EXPECT_TRUE(s.window.properties.empty()) << type.toStdString();
    }
}

TEST(SheetTypeItems, SpacedBoxTypeCascade)
{
    TypedSheet s;
    s.show({field("间隔框", {{1, "0"}, {2, "0"}, {7, "20"}})});
    struct Step {
        QString pick;
        // Picking a type overwrites count and width with that type's own values, for example 18
        // and 0 for the identity number or 6 and 5 for the postal code. Row, item and control must
        // all show them.
        QString count, width;
        // The number of background choices offered in 外观 also depends on the type: the identity
        // number leaves 2, the other steps 3.
        int backOptions;
        // The steps share one sheet, so a step must also release what the one before locked: the
        // identity number locks the width, the postal code opens it again, and the amount then
        // locks the count.
        bool countReadOnly, widthReadOnly, borderReadOnly, amountReadOnly;
    } steps[] = {
        {"身份证号码", "18", "0", 2, false, true, false, true},
        {"邮政编码", "6", "5", 3, false, false, true, true},
        {"金额间隔", "0", "20", 3, true, false, false, false},
        {"自定义编码", "6", "5", 3, false, false, true, true},
    };
    for (const Step &st : steps) {
        s.window.properties.clear();
        change(s, 1, 3, st.pick);
        const FieldRecord &r = s.window.fieldRows[0];
        const std::string what = st.pick.toStdString();
        EXPECT_EQ(r.param(2), st.count) << what;
        EXPECT_EQ(r.param(7), st.width) << what;
        EXPECT_EQ(s.item(1, 4)->value.toString(), st.count) << what;
        EXPECT_EQ(s.item(1, 9)->value.toString(), st.width) << what;
        EXPECT_EQ(int(s.item(2, 2)->options.size()), st.backOptions) << what;
        EXPECT_EQ(s.item(1, 4)->readOnly, st.countReadOnly) << what;
        EXPECT_EQ(s.item(1, 9)->readOnly, st.widthReadOnly) << what;
        EXPECT_EQ(s.item(2, 1)->readOnly, st.borderReadOnly) << what;
        // These positions are the amount settings, which lock and open together. Position 9 among
        // them is the label width and follows its own rule.
        for (int p : {5, 6, 7, 8, 10})
            EXPECT_EQ(s.item(1, p)->readOnly, st.amountReadOnly) << what << p;
        auto *box = s.control<tw::fields::SSpace>();
        EXPECT_EQ(QString::number(box->numberCount()), st.count) << what;
        EXPECT_EQ(QString::number(box->labelWidth()), st.width) << what;
        // Row and control are compared with each other instead of with a fixed number, so this
        // line keeps the two in step whatever number the type has.
        EXPECT_EQ(r.param(1), QString::number(box->ctlStyle())) << what;
    }
}

TEST(SheetTypeItems, CodeTypeSetsTheSampleOnRowAndControl)
{
    TypedSheet s;
    s.show({field("条形码", {{1, "0"}})});
    auto *code = s.control<tw::fields::SCode>();
    // Picking a kind replaces the preset with a sample of that kind on the row, in the item and on
    // the control. It also locks QR item 4 and opens bar item 5.
    change(s, 1, 3, "条形码");
    EXPECT_EQ(s.window.fieldRows[0].preset, "4901234567894");
    EXPECT_EQ(s.item(1, 2)->value, "4901234567894");
    EXPECT_EQ(code->codeType(), 1);
    EXPECT_EQ(code->value(), "4901234567894");
    EXPECT_TRUE(s.item(1, 4)->readOnly);
    EXPECT_FALSE(s.item(1, 5)->readOnly);
    // This switch starts from a preset that is already filled, so it shows that an existing sample
    // is overwritten too.
    change(s, 1, 3, "二维码");
    EXPECT_EQ(s.window.fieldRows[0].preset, "Tallisk2013");
    EXPECT_EQ(code->value(), "Tallisk2013"); // not the control's own sample
    EXPECT_EQ(s.window.fieldRows[0].param(1), "0");
}

TEST(SheetTypeItems, PictureFitAndRegisterRules)
{
    TypedSheet s;
    s.show({field("图片", {{2, "0"}, {6, "0"}})});
    const struct {
        QString fit;
        // True means read-only. Stretching leaves neither placement nor scale to set, original
        // size opens the placement, and scaling opens both.
        bool place, scale;
    } fits[] = {{"拉伸", true, true}, {"原始尺寸", false, true}, {"缩放", false, false}};
    // 缩放 has to stay the last entry, because the scale method of 0 is checked once, after the
    // loop.
    for (const auto &f : fits) {
        change(s, 1, 3, f.fit);
        EXPECT_EQ(s.item(1, 4)->readOnly, f.place) << f.fit.toStdString();
        EXPECT_EQ(s.item(1, 5)->readOnly, f.scale) << f.fit.toStdString();
    }
    EXPECT_EQ(s.control<tw::fields::SImage>()->scaleMethod(), 0);
    // A call flips parameter 6: at 1 the next item opens, and the second call, back to 0, locks it
    // again.
    change(s, 1, 7, {});
    EXPECT_EQ(s.window.fieldRows[0].param(6), "1");
    EXPECT_FALSE(s.item(1, 8)->readOnly);
    change(s, 1, 7, {});
    EXPECT_TRUE(s.item(1, 8)->readOnly);
}

TEST(SheetTypeItems, PicturesAreEmbeddedByteForByte)
{
    QTemporaryDir dir;
    // The stored image is compared with the bytes of the file itself, so decoding the picture and
    // encoding it anew would fail the test even if it looked the same.
    const QByteArray bmp = pictureBytes("BMP");
    const QString path = writeFile(dir, "印章.bmp", bmp);
    const QString notPicture = writeFile(dir, "说明.bmp", "not a picture");

    // Linked: the path goes to MT1 and the control.
    TypedSheet linked;
    linked.show({field("图片", {{5, "0"}})});
    PropertyItem *pathItem = linked.item(1, 2);
    pathItem->value = path;
    linked.frame.applyChange(pathItem);
    EXPECT_EQ(linked.window.fieldRows[0].param(1), path);
    EXPECT_TRUE(linked.window.fieldRows[0].image.isNull());
    EXPECT_EQ(linked.control<tw::fields::SImage>()->filePath(), path);

    // Embedding afterwards reads the file 图片路径 names; linking again keeps the bytes.
    change(linked, 1, 6, "嵌入数据库");
    EXPECT_EQ(linked.window.fieldRows[0].image, bmp);
    EXPECT_EQ(linked.window.fieldRows[0].param(1), "嵌入图片");
    // The item keeps the path while column 1 holds the marker, so going back to linking can put
    // the path into column 1 again.
    EXPECT_EQ(linked.item(1, 2)->value, path);
    change(linked, 1, 6, "路径连接");
    EXPECT_EQ(linked.window.fieldRows[0].param(1), path);
    EXPECT_EQ(linked.window.fieldRows[0].image, bmp);

    // Embedded at once: the marker in MT1 and the item, the path on the control.
    TypedSheet embedded;
    // With embedding chosen beforehand the item receives the marker in place of the path, so of
    // the places checked here only the control still has the path.
    embedded.show({field("图片", {{5, "1"}})});
    pathItem = embedded.item(1, 2);
    pathItem->value = path;
    embedded.frame.applyChange(pathItem);
    EXPECT_EQ(embedded.window.fieldRows[0].image, bmp);
    EXPECT_EQ(embedded.window.fieldRows[0].param(1), "嵌入图片");
    EXPECT_EQ(embedded.item(1, 2)->value, "嵌入图片");
    EXPECT_EQ(embedded.control<tw::fields::SImage>()->filePath(), path);

    // No file there, or no picture in it: nothing written; only the latter warns.
    for (const QString &bad : {dir.filePath("无.bmp"), notPicture}) {
        TypedSheet s;
        s.show({field("图片", {{5, "1"}})});
        s.item(1, 2)->value = bad;
        s.frame.applyChange(s.item(1, 2));
        EXPECT_TRUE(s.window.fieldRows[0].image.isNull());
        EXPECT_EQ(s.window.fieldRows[0].param(1), "");
        EXPECT_TRUE(s.window.properties.empty());
        EXPECT_EQ(s.messages.script.texts().size(), bad == notPicture ? 1 : 0);
        // The attempt still counts as one modification, although image and column 1 stay empty.
        EXPECT_EQ(s.window.modified, 1);
    }
}

TEST(SheetTypeItems, DropDownButtonPictureSetAndDeleted)
{
    QTemporaryDir dir;
    const QByteArray png = pictureBytes("PNG");
    const QString path = writeFile(dir, "箭头.png", png);
    // Listed before the first edit, to be compared at the end. The picture itself lies in the
    // temporary directory and does not disturb the comparison.
    const QStringList before = QDir::current().entryList(QDir::Files);
    TypedSheet s;
    s.show({field("下拉框", {{1, "0"}, {9, "0"}})});
    PropertyItem *picture = s.item(1, 9);
    picture->value = path;
    s.frame.applyChange(picture);
    EXPECT_EQ(s.window.fieldRows[0].image, png);
    ASSERT_EQ(s.window.properties.size(), 1u);
    EXPECT_EQ(s.window.properties[0].first, "DropDownPic");
    EXPECT_EQ(s.window.properties[0].second.value<QPixmap>().size(), QSize(5, 4));
    // The item was given a path and now holds the bytes of the file, the same as the row.
    EXPECT_EQ(picture->value.toByteArray(), png);

    // The key acts on the selected item, so selecting comes first. The answer must be waiting
    // before the key is pressed, because the deletion is confirmed while the key is being handled.
    s.sheet.select(picture);
    s.messages.script.answer(tw::ui::Answer::OK);
    s.sheet.pressKey(Qt::Key_Delete);
    EXPECT_TRUE(s.window.fieldRows[0].image.isNull());
    EXPECT_EQ(QDir::current().entryList(QDir::Files), before); // nothing written in the working folder
}

TEST(SheetTypeItems, DateFormatResetsTheLabels)
{
    struct Case {
        QString pick;
        // The starting label style 斜杠(/) and width 15 must not survive. Picking a format writes
        // its defaults: time or date characters, and a width of 20, or 0 for the custom format.
        QString labels, width;
        // A fixed date format opens the date type (item 4) and closes the custom format text (item
        // 5), the custom format does the opposite, and a time format closes both.
        std::vector<std::pair<int, int>> readOnly, editable;
    } cases[] = {
        {"12时00分00秒", "时间字符", "20", {{1, 4}, {1, 5}}, {{1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 11}, {4, 4}}},
        {"自定义格式", "日期字符", "0", {{1, 4}, {1, 6}, {1, 7}, {1, 8}, {4, 4}}, {{1, 5}, {1, 9}, {1, 11}}},
        {"二○一三年三月一日", "日期字符", "20", {{1, 5}, {1, 11}}, {{1, 4}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {4, 4}}},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({field("日期", {{1, "3"}, {4, "斜杠(/)"}, {7, "15"}})});
        change(s, 1, 3, c.pick);
        const FieldRecord &r = s.window.fieldRows[0];
        const std::string what = c.pick.toStdString();
        auto *date = s.control<tw::fields::SDateBox>();
        EXPECT_EQ(r.param(4), c.labels) << what;
        EXPECT_EQ(date->labelStyle(), c.labels) << what;
        EXPECT_EQ(s.item(1, 6)->value.toString(), c.labels) << what;
        EXPECT_EQ(r.param(7), c.width) << what;
        EXPECT_EQ(QString::number(date->labelWidth()), c.width) << what;
        EXPECT_EQ(s.item(1, 9)->value.toString(), c.width) << what;
        for (const auto &[cat, pos] : c.readOnly)
            EXPECT_TRUE(s.item(cat, pos)->readOnly) << what << " (" << cat << "," << pos << ")";
        for (const auto &[cat, pos] : c.editable)
            EXPECT_FALSE(s.item(cat, pos)->readOnly) << what << " (" << cat << "," << pos << ")";
        // The system time switch stays editable for each of the picked formats.
        EXPECT_FALSE(s.item(1, 10)->readOnly);
    }
}

TEST(SheetTypeItems, DateWidthArithmetic)
{
    // 日期类型: a new number of parts divides the width anew (toward zero).
    struct Type {
        // The expected parts follow (width - n * 20 - 2) / n for n new parts with labels of 20.
        // Three parts in 200 give (200 - 60 - 2) / 3 = 46, two in 140 give 98 / 2 = 49. A width
        // too small goes negative: (30 - 60 - 2) / 3 = -10.67, cut to -10 and not -11. The last
        // case keeps three parts, so the split stays although their order changes.
        QString from, to;
        int width;
        QString split, expected;
    } types[] = {
        {"＿年＿月＿日", "＿年＿月", 140, "60,60,60", "49,49"},
        {"＿年＿月", "＿年＿月＿日", 200, "60,60", "46,46,46"},
        {"＿年＿月", "＿年", 100, "60,60", "78"},
        {"＿年＿月", "＿年＿月＿日", 30, "60,60", "-10,-10,-10"},
        {"＿年＿月＿日", "＿日＿月＿年", 200, "61,62,63", "61,62,63"},
    };
    for (const Type &t : types) {
        TypedSheet s;
        s.show({field("日期", {{1, "3"}, {2, t.from}, {5, t.split}, {7, "20"}}, t.width)});
        auto *date = s.control<tw::fields::SDateBox>();
        // Gives the control the same width, date type, label width and split as the row before the
        // edit, so that both start from the same numbers.
        date->setGeometry(0, 0, t.width, 30);
        date->setDateType(t.from);
        date->setLabelWidth(20);
        date->setCtlSplit(t.split);
        change(s, 1, 4, t.to);
        const std::string what = (t.from + ">" + t.to).toStdString() + " " + std::to_string(t.width);
        EXPECT_EQ(s.window.fieldRows[0].param(5), t.expected) << what;
        EXPECT_EQ(date->ctlSplit(), t.expected) << what;
        EXPECT_EQ(s.window.fieldRows[0].param(2), t.to) << what;
        // A part takes two characters, such as ＿年, so a different length means a different number
        // of parts. Only then is the text of the split item checked.
        if (t.from.size() != t.to.size())
            EXPECT_EQ(s.item(1, 7)->value.toString(), t.expected) << what;
    }

    // 标签格式: a separator widens the last part by the label width.
    struct Style {
        // With labels of 20 the last part grows from 60 to 80 when a separator replaces the date
        // characters, and shrinks back on return; one separator for another changes nothing. With
        // two parts the second one grows. A split with fewer parts than the date type, 60,60 for
        // three, is left alone.
        QString dateType, split, from, to, expected;
    } styles[] = {
        {"＿年＿月＿日", "60,60,60", "日期字符", "斜杠(/)", "60,60,80"},
        {"＿年＿月＿日", "60,60,80", "斜杠(/)", "日期字符", "60,60,60"},
        {"＿年＿月＿日", "60,60,80", "斜杠(/)", "冒号(：)", "60,60,80"},
        {"＿年＿月", "60,60", "日期字符", "连字符(－)", "60,80"},
        {"＿年＿月＿日", "60,60", "日期字符", "斜杠(/)", "60,60"},
    };
    for (const Style &st : styles) {
        TypedSheet s;
        s.show({field("日期", {{1, "3"}, {2, st.dateType}, {4, st.from}, {5, st.split}, {7, "20"}})});
        auto *date = s.control<tw::fields::SDateBox>();
        date->setDateType(st.dateType);
        date->setLabelWidth(20);
        date->setCtlSplit(st.split);
        change(s, 1, 6, st.to);
        const std::string what = (st.from + ">" + st.to + " " + st.split).toStdString();
        EXPECT_EQ(s.window.fieldRows[0].param(5), st.expected) << what;
        EXPECT_EQ(date->ctlSplit(), st.expected) << what;
        EXPECT_EQ(s.window.fieldRows[0].param(4), st.to) << what;
    }

    // 标签宽度: every part gives up what the labels gain.
    TypedSheet s;
    s.show({field("日期", {{1, "3"}, {5, "60,60,60"}, {7, "20"}})});
    auto *date = s.control<tw::fields::SDateBox>();
    // The edit works on the difference from the old width, so the control must start at 20 like
    // the row. Going to 30 takes 10 from each part, 60 to 50, and going back to 20 returns it.
    date->setLabelWidth(20);
    date->setCtlSplit("60,60,60");
    change(s, 1, 9, "30");
    EXPECT_EQ(s.window.fieldRows[0].param(5), "50,50,50");
    EXPECT_EQ(s.window.fieldRows[0].param(7), "30");
    change(s, 1, 9, "20");
    EXPECT_EQ(date->ctlSplit(), "60,60,60");
    // A width that is no number is a run-time error: nothing written.
    change(s, 1, 9, "宽");
    // One message in total also shows that the two valid widths before it raised none.
    EXPECT_EQ(s.messages.script.texts().size(), 1);
    EXPECT_EQ(s.window.fieldRows[0].param(7), "20");
}

TEST(SheetTypeItems, SystemTimeLocksThePreset)
{
    TypedSheet s;
    s.show({field("日期", {{1, "3"}, {8, "0"}})});
    EXPECT_FALSE(s.item(1, 2)->readOnly);
    // Turning on the system time is stored in column 8 and locks the preset, which was open until
    // then; the control is sent no property.
    change(s, 1, 10, {});
    EXPECT_EQ(s.window.fieldRows[0].param(8), "1");
    EXPECT_TRUE(s.item(1, 2)->readOnly);
    EXPECT_TRUE(s.window.properties.empty());
}
