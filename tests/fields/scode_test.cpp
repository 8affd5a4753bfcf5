#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/scode.h"
#include "fieldtesthelpers.h"
#include "testsupport.h"
#include "zbarread.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace tw::fields;
namespace bc = tw::barcode;

namespace {

// A code field on a host window, as the designer and the fill-in window
// build it.
class SCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(600, 400);
        field = new SCode(&host);
        field->setGeometry(10, 10, 320, 130);
        host.show();
        QObject::connect(field, &FieldControl::PropertyChanged, field,
                         [this](const QString &name) { changed << name; });
    }
    void TearDown() override { FieldControl::setCursorSource(nullptr); }

    // The field's picture read back by zbar.
    std::string readPicture(const QString &name)
    {
        const QString file = scratch.path(name + QStringLiteral(".png"));
        if (!field->image().save(file))
            return "<not saved>";
        return tw::test::zbarRead(file).toStdString();
    }

    static bool allOneColour(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    }

    tw::test::Scratch scratch;
    QWidget host;
    SCode *field = nullptr;
    QStringList changed;
};

} // namespace

TEST_F(SCodeTest, NewFieldDefaultsAndNoPictureBeforeTheFirstRender)
{
    SCode fresh;
    EXPECT_EQ(fresh.codeType(), 0);
    EXPECT_EQ(fresh.value(), QStringLiteral("Tallisk2013"));
    EXPECT_EQ(fresh.modelNo(), 2);
    EXPECT_EQ(fresh.quietZone(), 5);
    EXPECT_EQ(fresh.symbolStyle(), 2);
    EXPECT_EQ(fresh.subStyle(), 0);
    EXPECT_EQ(fresh.lineWeight(), 3);
    EXPECT_EQ(fresh.showData(), 1);
    EXPECT_EQ(fresh.direction(), 0);
    EXPECT_EQ(fresh.backColor(), 16777215u);
    EXPECT_EQ(fresh.foreColor(), 0u);
    EXPECT_EQ(fresh.borderColor(), 14001492u);
    EXPECT_FALSE(fresh.fieldEnabled());
    EXPECT_EQ(fresh.borderStyle(), 1);
    EXPECT_TRUE(fresh.image().isNull());
    EXPECT_EQ(fresh.property("style").toInt(), 2);
}

// Writing CodeType writes its sample value, which the field draws and an
// independent reader reads back.
TEST_F(SCodeTest, CodeTypeShowsItsSample)
{
    field->setCodeType(1);
    EXPECT_EQ(field->value(), QStringLiteral("4901234567894"));
    EXPECT_EQ(readPicture(QStringLiteral("ean")), "4901234567894");
    EXPECT_EQ(changed, (QStringList{QStringLiteral("CodeType"), QStringLiteral("Value")}));

    field->setCodeType(0);
    EXPECT_EQ(field->value(), QStringLiteral("CorvaneTallisk2013"));
    EXPECT_EQ(readPicture(QStringLiteral("qr")), "CorvaneTallisk2013");

    // The same code type again still replaces a value of the host's.
    field->setValue(QStringLiteral("mine"));
    field->setCodeType(0);
    EXPECT_EQ(field->value(), QStringLiteral("CorvaneTallisk2013"));
}

// Every symbology the designer offers, with its sample value, drawn by the
// field and saved as a picture, reads back as the same text (zbar does not
// read Micro QR or POSTNET: those are only checked to draw).
TEST_F(SCodeTest, EverySymbologyReadsBack)
{
    field->setCodeType(1);
    for (const bc::SymbologyInfo &s : bc::linearStyles()) {
        field->setSymbolStyle(s.style);
        field->setValue(bc::sampleValue(s.symbology));
        ASSERT_EQ(field->image().size(), QSize(316, 126)) << s.caption;
        EXPECT_FALSE(allOneColour(field->image())) << s.caption;
        if (s.symbology != bc::Symbology::Postnet)
            EXPECT_EQ(readPicture(QString::fromLatin1(s.caption)), field->value().toStdString()) << s.caption;
    }

    field->resize(160, 160);
    field->setCodeType(0);
    for (int model : {1, 2, 3}) {
        field->setModelNo(model);
        field->setValue(model == 3 ? bc::sampleValue(bc::Symbology::MicroQr) : QString::fromUtf8("工商银行 No.123"));
        EXPECT_FALSE(allOneColour(field->image())) << model;
        if (model != 3)  // Model 1 is drawn as Model 2
            EXPECT_EQ(readPicture(QStringLiteral("model%1").arg(model)), field->value().toStdString()) << model;
    }
}

TEST_F(SCodeTest, ChineseValueIsEncodedAsUtf8Bytes)
{
    EXPECT_EQ(field->EncodeToBytes(QString::fromUtf8("票")), QByteArray("\xE7\xA5\xA8"));
    EXPECT_TRUE(field->EncodeToBytes(QString()).isEmpty());
    field->resize(200, 200);
    field->setValue(QString::fromUtf8("收款人：北京某某有限公司"));
    EXPECT_EQ(readPicture(QStringLiteral("chinese")), "收款人：北京某某有限公司");
}

// Settings other than Value show only at the next render.
TEST_F(SCodeTest, SettingsShowAtTheNextRender)
{
    field->setCodeType(1);
    const QImage before = field->image();
    field->setSymbolStyle(7);
    field->setSubStyle(1);
    field->setLineWeight(5);
    field->setShowData(0);
    field->setModelNo(3);
    field->setQuietZone(1);
    field->setDirection(2);
    field->setBackColor(rgb(255, 255, 200));
    field->setForeColor(rgb(0, 0, 128));
    EXPECT_EQ(field->image(), before);
    field->Refresh();
    EXPECT_NE(field->image(), before);
    // The picture is the code as code() describes it, at the symbol box.
    const bc::Code c = field->code();
    EXPECT_EQ(c.symbology, bc::Symbology::Code128);
    EXPECT_FALSE(c.showText);
    EXPECT_EQ(c.direction, 2);
    EXPECT_EQ(c.foreColor, QColor(0, 0, 128));
    EXPECT_EQ(c.backColor, QColor(255, 255, 200));
    EXPECT_EQ(field->image(), bc::renderImage(c, QSize(316, 126)));
    // Code-128 cannot take the EAN sample's meaning but encodes its digits.
    EXPECT_EQ(readPicture(QStringLiteral("turned")), "4901234567894");
}

// A value the symbology cannot encode, and an empty value, show an empty
// code (the back colour only).
TEST_F(SCodeTest, UnencodableValueShowsAnEmptyCode)
{
    field->setCodeType(1);
    for (const QString &value : {QStringLiteral("ABC"), QStringLiteral("4901234567895"), QString()}) {
        field->setValue(value);
        ASSERT_FALSE(field->image().isNull());
        EXPECT_TRUE(allOneColour(field->image())) << value.toStdString();
        EXPECT_EQ(field->image().pixel(0, 0), qRgb(255, 255, 255));
    }
    field->setSymbolStyle(4);  // no such symbology
    field->setValue(QStringLiteral("123"));
    EXPECT_TRUE(allOneColour(field->image()));
    field->setCodeType(0);
    field->setValue(QString());
    EXPECT_TRUE(allOneColour(field->image()));
}

TEST_F(SCodeTest, BorderAndSymbolBox)
{
    field->Refresh();
    EXPECT_EQ(field->pictureOrigin(), QPoint(2, 2));
    EXPECT_EQ(field->image().size(), QSize(316, 126));
    EXPECT_EQ(field->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(field->innerRing(), toQColor(14001492));
    field->setBorderColor(rgb(255, 0, 0));  // shows at once
    EXPECT_EQ(field->innerRing(), QColor(255, 0, 0));

    field->setBorderStyle(0);
    field->Refresh();
    EXPECT_EQ(field->pictureOrigin(), QPoint(0, 0));
    EXPECT_EQ(field->image().size(), QSize(320, 130));
    EXPECT_FALSE(field->outerRing().has_value());
    EXPECT_FALSE(field->innerRing().has_value());

    // The widget shows the picture at the symbol box and the rings.
    field->setBorderStyle(1);
    field->Refresh();
    const QImage shown = field->grab().toImage();
    EXPECT_EQ(shown.pixel(0, 0), toQColor(kRingRest).rgb());
    EXPECT_EQ(shown.pixel(1, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shown.copy(2, 2, 316, 126).convertToFormat(QImage::Format_RGB32),
              field->image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(SCodeTest, TinyFieldNeverRenders)
{
    SCode tiny(&host);
    tiny.setGeometry(0, 0, 3, 50);
    tiny.setValue(QStringLiteral("x"));
    EXPECT_TRUE(tiny.image().isNull());
    EXPECT_FALSE(tiny.outerRing().has_value());

    // A rendered field shrunk below 4 pixels keeps its last picture.
    field->Refresh();
    const QImage last = field->image();
    field->resize(320, 3);
    field->setValue(QStringLiteral("new"));
    EXPECT_EQ(field->image(), last);
}

TEST_F(SCodeTest, HoverRingInEntryModeEvenWhenNotEnabled)
{
    field->Refresh();
    QPoint cursor = field->mapToGlobal(QPoint(50, 50));
    FieldControl::setCursorSource([&cursor] { return cursor; });
    int enterLeave = 0;
    QObject::connect(field, &FieldControl::MouseEnter, field, [&enterLeave](int, int) { ++enterLeave; });
    QObject::connect(field, &FieldControl::MouseLeave, field, [&enterLeave](int, int) { ++enterLeave; });
    struct Log { int down = 0, move = 0; float x = 0, y = 0; } log;
    QObject::connect(field, &FieldControl::MouseDown, field, [&log](int, int, float x, float y) {
        ++log.down;
        log.x = x;
        log.y = y;
    });
    QObject::connect(field, &FieldControl::MouseMove, field, [&log](int, int, float, float) { ++log.move; });

    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(cursor), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Layout mode: events, no hover.
    QApplication::sendEvent(field, &move);
    EXPECT_EQ(log.move, 1);
    EXPECT_FALSE(field->hoverRunning());

    // Entry mode: the ring lights although Enabled is false.
    field->setStatus(1);
    QApplication::sendEvent(field, &move);
    EXPECT_TRUE(field->hoverRunning());
    field->hoverTick();
    EXPECT_EQ(field->outerRing(), toQColor(kRingHover));
    cursor = field->mapToGlobal(QPoint(400, 300));
    field->hoverTick();
    EXPECT_EQ(field->outerRing(), toQColor(kRingRest));
    EXPECT_FALSE(field->hoverRunning());
    EXPECT_EQ(enterLeave, 0);  // the code field raises neither

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 30), QPointF(cursor), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    EXPECT_EQ(log.down, 1);
    EXPECT_FLOAT_EQ(log.x, 300);
    EXPECT_FLOAT_EQ(log.y, 450);
}

TEST_F(SCodeTest, StoredDesign)
{
    // Missing keys take the stored defaults (BorderColor 16761024).
    SCode loaded(&host);
    loaded.setGeometry(0, 0, 200, 80);
    loaded.readDesign(PropertyBag());
    EXPECT_EQ(loaded.borderColor(), 16761024u);
    EXPECT_EQ(loaded.value(), QStringLiteral("Tallisk2013"));
    EXPECT_EQ(loaded.modelNo(), 2);
    EXPECT_EQ(loaded.quietZone(), 5);
    EXPECT_EQ(loaded.symbolStyle(), 2);
    EXPECT_EQ(loaded.showData(), 1);
    EXPECT_FALSE(loaded.fieldEnabled());

    field->setCodeType(1);
    field->setSymbolStyle(6);
    field->setValue(QStringLiteral("TW-88"));
    field->setDirection(1);
    field->setBorderStyle(0);
    field->setPrtLeft(12.5);
    field->setRunCode(QStringLiteral("x = 1"));
    const PropertyBag bag = field->writeDesign();
    EXPECT_EQ(bag.keys().first(), QStringLiteral("BorderColor"));
    EXPECT_EQ(bag.read(QStringLiteral("Style")).toInt(), 6);
    EXPECT_EQ(bag.read(QStringLiteral("CodeType")).toInt(), 1);
    EXPECT_EQ(bag.read(QStringLiteral("Value")).toString(), QStringLiteral("TW-88"));
    EXPECT_EQ(bag.read(QStringLiteral("Direction")).toInt(), 1);
    EXPECT_DOUBLE_EQ(bag.read(QStringLiteral("PrtLeft")).toDouble(), 12.5);

    // Reading it back notifies nothing, keeps the stored value (not the
    // code type's sample) and draws with every stored setting, the turn
    // included.
    QStringList loadedChanges;
    QObject::connect(&loaded, &FieldControl::PropertyChanged, &loaded,
                     [&loadedChanges](const QString &n) { loadedChanges << n; });
    loaded.setGeometry(0, 0, 130, 320);
    loaded.readDesign(bag);
    EXPECT_TRUE(loadedChanges.isEmpty());
    EXPECT_EQ(loaded.value(), QStringLiteral("TW-88"));
    EXPECT_EQ(loaded.symbolStyle(), 6);
    EXPECT_EQ(loaded.image(), bc::renderImage(loaded.code(), QSize(130, 320)));
    const QString file = scratch.path(QStringLiteral("loaded.png"));
    ASSERT_TRUE(loaded.image().save(file));
    EXPECT_EQ(tw::test::zbarRead(file).toStdString(), "TW-88");
}

// The field raises only MouseDown, MouseMove and MouseUp: no Click,
// DblClick, key or Resize events.
TEST_F(SCodeTest, RaisesOnlyPointerEvents)
{
    tw::test::EventLog log(field);
    tw::test::mouse(field, QEvent::MouseButtonPress, QPoint(5, 6));
    tw::test::mouse(field, QEvent::MouseButtonRelease, QPoint(5, 6), Qt::LeftButton, Qt::NoButton);
    tw::test::mouse(field, QEvent::MouseButtonDblClick, QPoint(5, 6));
    tw::test::mouse(field, QEvent::MouseButtonRelease, QPoint(5, 6), Qt::LeftButton, Qt::NoButton);
    tw::test::pressKey(field, Qt::Key_A, QStringLiteral("a"));
    field->resize(300, 100);
    for (const QString &name : log.plain())
        EXPECT_TRUE(name == "MouseDown" || name == "MouseUp" || name == "MouseMove") << name.toStdString();
    EXPECT_EQ(log.plain().first(), QStringLiteral("MouseDown"));
    EXPECT_EQ(log.names.first(), QStringLiteral("MouseDown(1,0,75,90)"));
}

TEST_F(SCodeTest, CreatedByItsClassIdentifier)
{
    std::unique_ptr<FieldControl> made(createFieldControl(QStringLiteral("CorvaneTallisk.SCode")));
    ASSERT_NE(dynamic_cast<SCode *>(made.get()), nullptr);
    EXPECT_EQ(made->status(), 0);
    EXPECT_EQ(made->value(), QStringLiteral("Tallisk2013"));
}

// A detached field keeps the code of each render and draws the picture when
// it is asked for or shown: the same picture, settings written after the
// value still waiting for the next render.
TEST_F(SCodeTest, ADetachedFieldDrawsThePictureOfItsLastRender)
{
    SCode filled(&host);
    filled.setGeometry(10, 10, 320, 130);
    field->hide();
    field->setDetached(true);
    for (SCode *f : {field, &filled}) {
        f->setCodeType(1);
        f->setSymbolStyle(6);
        f->setValue(QStringLiteral("B12345"));
        f->setShowData(0);
        f->setDirection(1);
    }
    EXPECT_EQ(field->image(), filled.image());
    for (SCode *f : {field, &filled}) {
        f->Refresh();
        f->setValue(QStringLiteral("C-9"));
        f->setForeColor(rgb(0, 0, 128));
    }
    field->show();
    EXPECT_FALSE(field->detached());
    EXPECT_EQ(field->image(), filled.image());
    EXPECT_NE(field->image(), bc::renderImage(field->code(), QSize(316, 126))) << "the colour waits for a render";
}
