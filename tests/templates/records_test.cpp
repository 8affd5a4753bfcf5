/*
 * Pins how template and field records travel between C++ structs and the account set's tables. The
 * first tests work on values alone: type captions, the parameters a new field starts with, and
 * parameter parsing. The fixture tests then write through conn and read the rows back, comparing
 * whole records, so a column lost on either the write or the read side shows up as a difference.
 * Template creation has to come before saving fields, because the fields belong to a named
 * template row.
 */
#include "templatefixture.h"
#include "templates/field_type.h"
#include "templates/template_store.h"

using namespace tw;
using namespace tw::templates;

TEST(FieldTypes, CaptionsRoundTripAndUnknownCaptionsAreRefused)
{
    // The order matters as much as the words: the loop below casts 0, 1, 2 and so on to FieldType,
    // so the captions must stand in enum order and the enum must run without gaps from 0.
    const QStringList expected = QString::fromUtf8("直线 矩形 按钮 标签 编辑框 日期 下拉框 金额明细 间隔框 检查框 条形码 图片")
                                     .split(QLatin1Char(' '));
    // A fatal check, because the round trip below means little once the list itself is wrong.
    ASSERT_EQ(fieldTypeCaptions(), expected);
    for (int i = 0; i < kFieldTypeCount; ++i) {
        EXPECT_EQ(fieldTypeFromCaption(fieldTypeCaption(FieldType(i))), FieldType(i));
    }
    // A near synonym of 编辑框 is still not a caption; the match is on the stored word, not its
    // meaning.
    EXPECT_FALSE(fieldTypeFromCaption(QStringLiteral("文本框")));
    EXPECT_FALSE(fieldTypeFromCaption(QString()));
}

TEST(FieldRecords, ColumnTablesMatchTheStoredTables)
{
    test::Scratch s;
    db::Connection c(s.copyAccountSet());
    QStringList stored;
    // Names are collected in table order and compared as a list, so a column that is present but
    // in another position fails too. The enum-indexed lookups below depend on that order.
    for (const db::ColumnInfo &i : c.columns(kFieldTable))
        stored << i.name;
    EXPECT_EQ(stored, fieldColumns());
    EXPECT_EQ(fieldColumns().size(), kFieldColumnCount);
    EXPECT_EQ(fieldColumn(FieldColumn::RegisterOrder), QStringLiteral("排序"));
    EXPECT_EQ(fieldColumn(FieldColumn::MT12), QStringLiteral("MT12"));

    // The list is reused for the second table; without clearing it the field columns would stay in
    // front.
    stored.clear();
    for (const db::ColumnInfo &i : c.columns(kTemplateTable))
        stored << i.name;
    EXPECT_EQ(stored, templateColumns());
    EXPECT_EQ(templateColumns().size(), kTemplateColumnCount);
}

// New-field defaults: the common columns and the type parameters per type.
TEST(FieldRecords, NewFieldDefaultsByType)
{
    struct Case {
        FieldType type;
        // An empty piece stands for an empty parameter. "空√||0" means MT1 is 空√, MT2 is empty and
        // MT3 is 0.
        const char *params; // MT1..MTn joined by '|'
        // Expected tab number when 7 is asked for: lines, rectangles and labels ignore the request
        // and get -1, which keeps them out of the tab order.
        int tab;
        int backStyle;
        const char *preset;
    };
    const Case cases[] = {
        {FieldType::Line, "1|1|0", -1, 0, ""},
        {FieldType::Rectangle, "1|1|0", -1, 0, ""},
        {FieldType::Button, "", 7, 0, "按钮3"},
        {FieldType::Label, "0|###,##0.00|<无>|2|0|1|2|1|1|0|0|0", -1, 0, ""},
        {FieldType::TextBox, "0||<无>|2|0|1|2|1|0|0", 7, 0, ""},
        {FieldType::Date, "3|＿年＿月＿日|yyyy年MM月dd日|年月日|-20,-20,-20|1|20|1|0", 7, 2, ""},
        {FieldType::ComboBox, "0|1|1|0|2|0|2||0|<无>|", 7, 0, ""},
        {FieldType::Money, "￥|15|1|11|1|0|0", 7, 2, ""},
        {FieldType::Space, "0|6|5|11|×|0|20|1", 7, 2, ""},
        {FieldType::CheckBox, "空√||0", 7, 0, ""},
        {FieldType::Code, "0|2|2|1|0|2", 7, 0, "Tallisk2013"},
        {FieldType::Image, "|0|0|0|0|0|0", 7, 0, ""},
    };
    for (const Case &k : cases) {
        // A button takes its own name as preset text, so it needs a recognisable name; the other
        // types are called f and must not show that name as their preset.
        const QString name = k.type == FieldType::Button ? QStringLiteral("按钮3") : QStringLiteral("f");
        // The 7 is the requested tab number and the 4 the register order. Only the tab number
        // depends on the type; the order is kept for each of them.
        const FieldRecord f = newField(k.type, QStringLiteral("T"), name, 7, 4);
        SCOPED_TRACE(fieldTypeCaption(k.type).toStdString());
        QStringList params;
        const QStringList want = QString::fromUtf8(k.params).split(QLatin1Char('|'));
        // Parameters count from 1 while the list counts from 0, so MTn lands at index n - 1.
        for (int n = 1; n <= 12; ++n)
            params << f.param(n);
        // Qt treats a null and an empty QString as equal, so this comparison cannot tell them
        // apart. For the button, "" splits into one empty piece: MT1 is only compared here, and
        // the null check starts at MT2.
        EXPECT_EQ(params.mid(0, want.size()), want);
        // Parameters past the expected list must be null, not merely empty, since null is what
        // leaves the column unset in the row. A line has three values, so MT4 to MT12 are checked;
        // a label uses all twelve and the loop does not run.
        for (int n = want.size() + 1; n <= 12; ++n)
            EXPECT_TRUE(f.param(n).isNull()) << "MT" << n << " is not written for this type";
        EXPECT_EQ(f.tab, k.tab);
        EXPECT_EQ(f.backStyle, k.backStyle);
        EXPECT_EQ(f.preset, QString::fromUtf8(k.preset));
        EXPECT_EQ(f.registerOrder, 4);
        EXPECT_EQ(f.typeCaption, fieldTypeCaption(k.type));
    }
    // The remaining defaults are checked on one text box.
    const FieldRecord f = newField(FieldType::TextBox, QStringLiteral("T"), QStringLiteral("x"), 0, 0);
    EXPECT_EQ(f.font, QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9"));
    EXPECT_EQ(f.printFont, f.font);
    EXPECT_EQ(f.borderColor, 14001492);
    EXPECT_EQ(f.backColor, 16777215);
    EXPECT_EQ(f.focusColor, 16777215);
    EXPECT_TRUE(f.showBorder && f.visible && f.enabled && f.resetOnNew && f.shown && f.defaultGroup);
    EXPECT_FALSE(f.locked || f.readOnly || f.required || f.enterMovesOn);
    EXPECT_EQ(f.print, QStringLiteral("1"));
    EXPECT_EQ(f.printCharSpacing, QStringLiteral("0"));
    EXPECT_EQ(f.linkTable, QStringLiteral("<无>"));
    EXPECT_EQ(f.linkColumn, QStringLiteral("<无>"));
    EXPECT_EQ(f.group, QStringLiteral("<无>"));
    EXPECT_EQ(f.zOrder, -1);
    EXPECT_EQ(f.columnWidth, 100);
    EXPECT_TRUE(f.image.isNull());
}

// The three widths add up to the field width less 60. The two last parts get a third rounded down
// and the first takes the rest: 100 leaves 40, giving 14, 13, 13. Rounding goes down below zero as
// well, so 59 leaves -1 and gives 1, -1, -1 where truncation would give -1, 0, 0. Width 0 gives
// the -20,-20,-20 that a new date field carries in MT5.
TEST(FieldRecords, DatePartWidths)
{
    const std::pair<int, const char *> cases[] = {
        {100, "14,13,13"}, {150, "30,30,30"}, {61, "1,0,0"}, {60, "0,0,0"}, {0, "-20,-20,-20"}, {59, "1,-1,-1"},
    };
    for (const auto &[width, text] : cases)
        EXPECT_EQ(datePartWidths(width), QString::fromUtf8(text)) << width;
}

// Parameters are stored as text, so reading a number has to cope with what a row may hold:
// surrounding blanks are ignored, "2.0" reads as 2, and text that is no number reads as 0 instead
// of failing.
TEST(FieldRecords, ParamIntReadsEmptyAndOddTextAsZero)
{
    FieldRecord f;
    const std::pair<const char *, int> cases[] = {{"", 0}, {"11", 11}, {" 3 ", 3}, {"abc", 0}, {"-1", -1}, {"2.0", 2}};
    for (const auto &[text, value] : cases) {
        f.setParam(1, QString::fromUtf8(text));
        EXPECT_EQ(f.paramInt(1), value) << text;
    }
}

using TemplateRecords = test::TemplateFixture;

TEST_F(TemplateRecords, NewTemplateRowTakesTheTableDefaultsForWhatItDoesNotSet)
{
    // A row inserted with only folder and name (as other writers may do) reads
    // exactly like a new template built in code.
    conn->exec(QStringLiteral("INSERT INTO \"票据模板表\" (\"票据种类\", \"票据模板名称\") VALUES (?, ?)"),
               {QStringLiteral("支票"), QStringLiteral("最简")});
    const auto loaded = loadTemplate(*conn, QStringLiteral("最简"));
    ASSERT_TRUE(loaded);
    // Compares the whole record, so the column defaults declared in the table and those set by
    // newTemplate have to be changed together.
    EXPECT_EQ(*loaded, newTemplate(QStringLiteral("支票"), QStringLiteral("最简")));

    // The comparison above would pass if both sides shared a wrong default, so the actual values
    // are pinned here.
    const TemplateRecord t = newTemplate(QStringLiteral("支票"), QStringLiteral("新"));
    EXPECT_EQ(t.zoom, 100);
    EXPECT_TRUE(t.embedded);
    EXPECT_FALSE(t.blankPage || t.printBackground || t.landscape);
    EXPECT_EQ(t.backColor, 16777215);
    EXPECT_EQ(t.offsetRight, 0);
    EXPECT_EQ(t.offsetDown, 0);
    EXPECT_TRUE(t.printerName.isEmpty());
    EXPECT_TRUE(t.backgroundPicture.isNull() && t.icon.isNull());
}

TEST_F(TemplateRecords, CreateSaveAndLoadEveryColumn)
{
    TemplateRecord t = newTemplate(QStringLiteral("支票"), QStringLiteral("往来支票"));
    createTemplate(*conn, t);
    EXPECT_TRUE(templateExists(*conn, QStringLiteral("往来支票")));
    // A new template gets its two tables with no field columns yet. columnsOf leaves the key out,
    // which is why ID is looked up separately below.
    EXPECT_EQ(columnsOf(billRegisterTable(t.name)), QStringList());
    EXPECT_EQ(columnsOf(batchTable(t.name)), QStringList());
    const auto id = conn->column(billRegisterTable(t.name), QStringLiteral("ID"));
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->autoIncrementKey);

    // The length is given because the data holds a zero byte; built from the literal alone, the
    // array would end after the first 4 of its 7 bytes.
    t.backgroundPicture = QByteArray("\x89PNG\0\1\2", 7);
    t.printBackground = true;
    // Values from here on move away from the defaults, embedded from true to false for instance,
    // so a column skipped by the save or the load would come back as its default and break the
    // comparison. The fractions used are exact in binary, so equality is fair.
    t.zoom = 150.5;
    t.icon = QByteArray("ico");
    t.filePath = QStringLiteral("/图片/支票.jpg");
    t.embedded = false;
    t.blankPage = true;
    t.backColor = 15792875;
    t.pageWidth = 240;
    t.pageHeight = 80.5;
    t.pixelWidth = 960;
    t.pixelHeight = 322;
    t.offsetRight = -1.25;
    t.offsetDown = 2.5;
    t.landscape = true;
    t.printerName = QStringLiteral("票据打印机");
    t.paperSize = QStringLiteral("支票 - 240 mm X 80 mm");
    t.paperFeed = QStringLiteral("居中");
    t.formula = QStringLiteral("[金额大写]=[金额]\n[收款人]=\"某公司\"");
    t.script = QStringLiteral("Sub BeforePrint\nEnd Sub");
    t.frozenColumns = 2;
    t.rowHeight = 24;
    t.version = QStringLiteral("14");
    updateTemplate(*conn, t);
    EXPECT_EQ(*loadTemplate(*conn, t.name), t);

    // The name is taken now, so a second creation must fail; the count at the end confirms it left
    // no second row.
    EXPECT_THROW(createTemplate(*conn, t), db::DbError);
    EXPECT_FALSE(loadTemplate(*conn, QStringLiteral("没有")));
    // An update needs an existing row: it throws for an unknown name instead of inserting one or
    // quietly changing nothing.
    TemplateRecord missing = newTemplate(QStringLiteral("支票"), QStringLiteral("没有"));
    EXPECT_THROW(updateTemplate(*conn, missing), db::DbError);
    EXPECT_EQ(templateNames(*conn, QStringLiteral("支票")).count(QStringLiteral("往来支票")), 1);
}

// Creation is all or nothing. The batch table's name is occupied, so creating the template fails,
// and neither the template row nor its register table may remain. Otherwise the name would count
// as taken by a template that is only half there.
TEST_F(TemplateRecords, CreatingATemplateWhoseTableIsLeftOverChangesNothing)
{
    conn->createTable(QStringLiteral("批量套打_残留"), {db::ColumnDef{QStringLiteral("X")}});
    EXPECT_THROW(createTemplate(*conn, newTemplate(QStringLiteral("支票"), QStringLiteral("残留"))), db::DbError);
    EXPECT_FALSE(templateExists(*conn, QStringLiteral("残留")));
    EXPECT_FALSE(conn->hasTable(QStringLiteral("票据查询_残留")));
}

// The batch window's printer goes to its template's row alone; the other
// print columns stay.
TEST_F(TemplateRecords, BatchPrinterIsStoredInItsTemplatesRow)
{
    createTemplate(*conn, newTemplate(QStringLiteral("支票"), QStringLiteral("甲票")));
    createTemplate(*conn, newTemplate(QStringLiteral("支票"), QStringLiteral("乙票")));
    // The values are given by position: printer, landscape and the right offset come first, paper
    // and feed last. They differ from a new template's values, so a printer save that reset them
    // would be noticed.
    storeTemplatePrintRow(*conn, QStringLiteral("甲票"), {QStringLiteral("旧"), true, 1.5, 2.5, 0, 0, "A4", "手动"});
    saveTemplatePrinter(*conn, QStringLiteral("甲票"), QStringLiteral("Dot Matrix"));
    const std::optional<TemplatePrintRow> a = readTemplatePrintRow(*conn, QStringLiteral("甲票"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->printer, QStringLiteral("Dot Matrix"));
    EXPECT_TRUE(a->landscape);
    EXPECT_EQ(a->rightMove, 1.5);
    EXPECT_EQ(a->paper, QStringLiteral("A4"));
    // The other template's row has to stay as it was created, which fails if the update is not
    // limited to one name.
    EXPECT_NE(readTemplatePrintRow(*conn, QStringLiteral("乙票"))->printer, QStringLiteral("Dot Matrix"));
}

// The copy tree hangs each template under its folder in this order.
TEST_F(TemplateRecords, TemplatesByFolderInFolderOrderThenStoredOrder)
{
    // Made in an interleaved order on purpose. 甲类 must come first although 乙类 was made first and
    // has the lower code point, while inside a folder 甲二 stays before 甲一 because it was stored
    // earlier.
    const std::pair<const char *, const char *> made[] = {
        {"乙类", "乙二"}, {"甲类", "甲二"}, {"乙类", "乙一"}, {"甲类", "甲一"}};
    for (const auto &[folder, name] : made)
        createTemplate(*conn, newTemplate(QString::fromUtf8(folder), QString::fromUtf8(name)));
    QStringList ours;
    // The supplied account set brings templates of its own, so only the folders made here, ending
    // in 类, are compared.
    for (const auto &[folder, name] : templatesByFolder(*conn))
        if (folder.endsWith(QStringLiteral("类")))
            ours << folder + QLatin1Char('/') + name;
    EXPECT_EQ(ours, (QStringList{"甲类/甲二", "甲类/甲一", "乙类/乙二", "乙类/乙一"}));
    // Grouping by folder must not lose or repeat a template.
    EXPECT_EQ(templatesByFolder(*conn).size(), size_t(templateNames(*conn).size()));
    // Without the template table the tree is empty and no error is raised. This step comes last
    // because the checks above need the table.
    conn->exec(QStringLiteral("DROP TABLE 票据模板表"));
    EXPECT_TRUE(templatesByFolder(*conn).empty());
}

TEST_F(TemplateRecords, UnusableTemplateNamesAreRefused)
{
    // Null, blanks only, a control character, and a name that is too long at 300 characters.
    for (const QString &name : {QString(), QStringLiteral("  "), QStringLiteral("坏\x01名"), QString(300, QLatin1Char('x'))}) {
        EXPECT_FALSE(templateNameProblem(name).isEmpty()) << name.toStdString();
        // Creation applies the same rule itself, so a caller that skips the check still cannot
        // store such a name.
        EXPECT_THROW(createTemplate(*conn, newTemplate(QStringLiteral("支票"), name)), db::NameError);
    }
}

TEST_F(TemplateRecords, FieldRecordsRoundTripEveryColumn)
{
    // The field is created with an empty template name; saving it fills in the name.
    createTemplate(*conn, newTemplate(QStringLiteral("支票"), QStringLiteral("全列")));
    FieldRecord f = newField(FieldType::Image, QString(), QStringLiteral("印章"), 3, 2);
    // A negative height must survive, so sizes are not clamped on the way to the table.
    f.left = 10; f.top = 20; f.width = 130; f.height = -4;
    f.font = QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=12");
    f.foreColor = 255; f.borderColor = 1; f.backColor = 2; f.focusColor = 3;
    f.showBorder = false; f.backStyle = 1; f.preset = QStringLiteral("多行\n预置");
    f.locked = f.readOnly = f.required = true; f.visible = f.enabled = false;
    // MT12 is set although an image field does not use it: the save writes whatever is set,
    // whatever the type. MT8 is left alone for the null check at the end.
    f.setParam(1, QStringLiteral("嵌入图片")); f.setParam(5, 1); f.setParam(6, 1); f.setParam(12, QStringLiteral("x"));
    // The data starts with a zero byte, so without the length the array would be empty.
    f.image = QByteArray("\0\1\2\3", 4);
    f.print = QStringLiteral("0"); f.printTextControl = 4; f.printFont = QStringLiteral("Name=宋体,Size=10");
    f.printFontColor = 255; f.printCharSpacing = QStringLiteral("12.00,11.50,11.50"); f.printTextDirection = 90;
    // 0.1 has no exact binary form, so equality after loading requires the full double to be
    // stored, not rounded text.
    f.printWidth = 32.5; f.printHeight = 1.25; f.printTop = 0.1; f.printLeft = 100.75;
    f.linkTable = QStringLiteral("客户"); f.linkColumn = QStringLiteral("名称"); f.defaultGroup = false;
    f.group = QStringLiteral("甲"); f.tab = -1; f.zOrder = 1; f.enterMovesOn = true; f.resetOnNew = false;
    f.script = QStringLiteral("Sub Change\nEnd Sub"); f.shown = false; f.columnWidth = 87.5; f.registerOrder = 9;
    std::vector<FieldRecord> fields{f};
    // Saving changes the vector: each new field receives its row id and template name. Later
    // comparisons therefore use fields[0] and not f.
    saveFields(*conn, QStringLiteral("全列"), fields);
    ASSERT_GT(fields[0].id, 0);
    EXPECT_EQ(fields[0].templateName, QStringLiteral("全列"));
    const std::vector<FieldRecord> loaded = loadFields(*conn, QStringLiteral("全列"));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], fields[0]);
    // Parameters a type does not use stay Null in the row.
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT MT8 FROM \"模板明细表\" WHERE \"模板明细ID\"=?"), {fields[0].id})
                    .isNull());
}

TEST_F(TemplateRecords, NextTabNumberAndRegisterOrderReadTheStoredFields)
{
    createTemplate(*conn, newTemplate(QStringLiteral("支票"), QStringLiteral("次序")));
    // With no fields stored, both counters start at 0.
    EXPECT_EQ(nextTabNumber(*conn, QStringLiteral("次序")), 0);
    EXPECT_EQ(nextRegisterOrder(*conn, QStringLiteral("次序")), 0);
    std::vector<FieldRecord> fields;
    for (int i = 0; i < 5; ++i)
        fields.push_back(newField(FieldType::TextBox, QString(), QStringLiteral("编辑框%1").arg(i), i, i));
    // The label asks for tab 0 but is given -1, so it adds nothing to the tab numbers, yet its
    // register order 5 counts.
    fields.push_back(newField(FieldType::Label, QString(), QStringLiteral("标签0"), 0, 5));
    saveFields(*conn, QStringLiteral("次序"), fields);
    // The text boxes hold tabs 0 to 4, so the next is 5. Register orders run from 0 to 5 with the
    // label, so the next is 6.
    EXPECT_EQ(nextTabNumber(*conn, QStringLiteral("次序")), 5);
    EXPECT_EQ(nextRegisterOrder(*conn, QStringLiteral("次序")), 6);
}
