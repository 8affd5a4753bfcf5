// The sheets of pictures and of barcodes and QR codes.
#include "designer/sheet_items.h"

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {


} // namespace

// Works from the row's stored parameters and not from the items, so the row must already hold a
// new value when this runs. Each lock is set to true or false outright, so a later call also
// reopens what an earlier one closed.
void applyPictureRules(PropertyFrame &frame, const FieldRecord &row)
{
    // The stored numbers are 0 缩放, 1 拉伸 and 2 原始尺寸. At 0 position and scale are both open, at 1
    // both are locked, and at 2 the position stays open while the scale is locked.
    const int fit = templates::paramInt(row, QStringLiteral("图片格式"));
    setItemReadOnly(frame, QStringLiteral("图片位置"), fit == 1);
    setItemReadOnly(frame, QStringLiteral("缩放比例"), fit != 0);
    setItemReadOnly(frame, QStringLiteral("查询实时显示"), templates::paramInt(row, QStringLiteral("参与票据查询")) == 0);
}

// Takes the type number instead of a row. 0 means a QR code and any other number counts as a
// barcode, and the two kinds lock opposite pairs of items.
void applyCodeRules(PropertyFrame &frame, int codeType)
{
    const bool barcode = codeType != 0;
    setItemReadOnly(frame, QStringLiteral("编码类型"), barcode);
    setItemReadOnly(frame, QStringLiteral("边距"), barcode);
    setItemReadOnly(frame, QStringLiteral("样式"), !barcode);
    setItemReadOnly(frame, QStringLiteral("显示数据"), !barcode);
}

namespace {

// The item captions double as the parameter names that applyPictureRules reads back from the row,
// so a caption changed here has to change there too.
MiscFlags pictureSection(PropertyFrame &f, const FieldRecord &row)
{
    // registerPickers ties this caption to pickPicture, which stores a chosen path through
    // applyChange and leaves the item alone when the dialog is cancelled.
    f.addCode(QStringLiteral("图片路径"), templates::paramText(row, QStringLiteral("图片路径")),
              QStringLiteral("选择导入图片的位置。"));
    addParamOptions(f, row, QStringLiteral("图片格式"),
                    {{QStringLiteral("缩放"), 0}, {QStringLiteral("拉伸"), 1}, {QStringLiteral("原始尺寸"), 2}},
                    QStringLiteral("定义图片的显示格式。"));
    addParamOptions(f, row, QStringLiteral("图片位置"), {{QStringLiteral("居中"), 0}, {QStringLiteral("随机"), 1}},
                    QStringLiteral("定义图片的显示位置。"));
    PropertyItem *scale = addParamItem(f, ItemKind::Number, row, QStringLiteral("缩放比例"),
                                       QStringLiteral("定义图片的显示比例，数值0为原始大小。"));
    scale->upper = 1000;
    addParamOptions(f, row, QStringLiteral("连接模式"),
                    {{QStringLiteral("路径连接"), 0}, {QStringLiteral("嵌入数据库"), 1}},
                    QStringLiteral("路径连接为显示时寻找路径下的图片，嵌入数据库为将图片存入数据库，调用时直接调用，"
                                   "一般大型图片会影响速度和数据库的规模。"));
    addParamCheck(f, row, QStringLiteral("参与票据查询"),
                  QStringLiteral("如果图片仅为显示而不变动的，选择否;如果是随票据查询表数据生成不同图片的，选择是。"));
    addParamCheck(f, row, QStringLiteral("查询实时显示"),
                  QStringLiteral("指图片在票据查询及批量套打中是否实时显示图片，实时显示时加载速度较慢。"));
    // Comes after the items above, because the locks are looked up by caption and need the items
    // to be on the sheet.
    applyPictureRules(f, row);

    addOpaqueSharedCategories(f, row);
    MiscFlags flags;
    flags.resetOnNew = true;
    return flags;
}

// Serves QR codes and barcodes with one set of items. Both kinds' items are added whatever the
// type is, and applyCodeRules then locks those of the other kind.
MiscFlags codeSection(PropertyFrame &f, const FieldRecord &row)
{
    f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    addParamOptions(f, row, QStringLiteral("类型"), {{QStringLiteral("二维码"), 0}, {QStringLiteral("条形码"), 1}},
                    QStringLiteral("选择条码的类型。"));
    // The numbers here start at 1, unlike the other option lists of this sheet, so a stored 0
    // matches none of these options.
    addParamOptions(f, row, QStringLiteral("编码类型"),
                    {{QStringLiteral("Model1"), 1}, {QStringLiteral("Model2"), 2}, {QStringLiteral("MicroQR"), 3}},
                    QStringLiteral("设置QR编码所属的编码类型。"));
    // The numbers are the stored values and not list positions: 4 is left out, so Codebar is the
    // fifth entry but is stored as 5 and not 4. Keep them when entries are added or reordered.
    addParamOptions(f, row, QStringLiteral("样式"),
                    {{QStringLiteral("UPC-A"), 0},
                     {QStringLiteral("UPC-E"), 1},
                     {QStringLiteral("EAN-13"), 2},
                     {QStringLiteral("EAN-8"), 3},
                     {QStringLiteral("Codebar"), 5},
                     {QStringLiteral("Code-39"), 6},
                     {QStringLiteral("Code-128"), 7},
                     {QStringLiteral("US Postnet"), 8}},
                    QStringLiteral("目前所使用的条形码有很多种，条形码控件可以产生一般较常用的 8 种条形码符号。"));
    addParamCheck(f, row, QStringLiteral("显示数据"), QStringLiteral("指定是否要与条形码符号一起显示数据数值。"));
    addParamOptions(f, row, QStringLiteral("方向"),
                    {{QStringLiteral("无"), 0},
                     {QStringLiteral("90度"), 1},
                     {QStringLiteral("180度"), 2},
                     {QStringLiteral("270度"), 3}},
                    QStringLiteral("指定条形码符号或二维码的显示方向。"));
    PropertyItem *margin = addParamItem(f, ItemKind::Number, row, QStringLiteral("边距"),
                                        QStringLiteral("设置二维码页边距（周围空白区域宽度）。"));
    // The margin lies on both sides, so half the width is the most it can take: a width of 101
    // gives 50. The bound comes from the width the row holds while the sheet is being built.
    margin->upper = row.width / 2; // whole division, toward zero
    applyCodeRules(f, templates::paramInt(row, QStringLiteral("类型")));

    // The shared categories are added whole and then trimmed, so each removeItem has to follow the
    // call that brings in its category.
    f.addAppearanceCategory(row);
    f.removeItem(kLookCategory, kBackStyle); // a code has no back style
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    f.removeItem(kPrintCategory, kPrintSpacing); // nor print character spacing
    f.addDataSourceCategory(row);
    return {};
}

} // namespace

// The section is registered as 条形码 for QR codes as well; the 类型 parameter tells the two apart.
void registerMediaSections(PropertyFrame &frame)
{
    frame.registerSection(QStringLiteral("图片"), pictureSection);
    frame.registerSection(QStringLiteral("条形码"), codeSection);
}

} // namespace tw::designer
