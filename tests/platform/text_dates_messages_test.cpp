/*
 * Checks the text and dialog helpers: font descriptions, dates, message boxes, file dialogs and
 * Qt's own button texts. Date formats, the test clock and the installed translations outlive a
 * single call, so the tests that change them put them back before they end. Dialog calls are
 * answered in one of two ways: a scoped responder replies from a script, or a timer started
 * beforehand finds the real modal box, measures it and closes it.
 */
#include "platform/dates.h"
#include "platform/file_dialog_start.h"
#include "platform/font_text.h"
#include "platform/messages.h"

#include <QDialogButtonBox>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tw;

TEST(FontTextTest, ParseAndWriteBack)
{
    const QString def = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9");
    // The default text must survive a round trip unchanged, and a default-constructed FontText
    // must write the same text.
    EXPECT_EQ(FontText::parse(def).toString(), def);
    EXPECT_EQ(FontText().toString(), def);
    // Keys may come in another order and in lower case, and a missing one keeps its default;
    // toString still writes all six in its fixed order.
    FontText f = FontText::parse(QStringLiteral("Size=10.5,Name=黑体,Bold=True,italic=true"));
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(f.underline);
    EXPECT_EQ(f.name, QStringLiteral("黑体"));
    EXPECT_DOUBLE_EQ(f.size, 10.5);
    EXPECT_EQ(f.toString(), QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=True,Name=黑体,Size=10.5"));
    // damaged texts fall back to the default piece by piece
    FontText g = FontText::parse(QStringLiteral("Bold=maybe,Size=-3,Name=,junk"));
    // Each piece fails for its own reason: a word that is no boolean, a negative size, an empty
    // name, and a part without an equals sign.
    EXPECT_EQ(g, FontText());
}

TEST(FontTextTest, WindowsNamesMapToInstalledFonts)
{
    EXPECT_TRUE(substituteFontFamily(QStringLiteral("宋体")).contains(QStringLiteral("CJK")));
    EXPECT_TRUE(substituteFontFamily(QStringLiteral("黑体")).contains(QStringLiteral("Sans CJK")));
    // A name without a substitute comes back unchanged, so a template's unknown face is not lost.
    EXPECT_EQ(substituteFontFamily(QStringLiteral("Some Unknown Face")), QStringLiteral("Some Unknown Face"));
    QFont q = FontText::parse(QStringLiteral("Name=宋体,Size=12,Underline=True")).toQFont();
    EXPECT_DOUBLE_EQ(q.pointSizeF(), 12);
    EXPECT_TRUE(q.underline());
}

TEST(FontTextTest, APickedFaceIsStoredUnderTheTemplatesOwnName)
{
    const QString serif = substituteFontFamily(QStringLiteral("宋体"));
    const QString sans = substituteFontFamily(QStringLiteral("黑体"));
    // Rows one and four of the table differ only in the picked family. If both names led to the
    // same family, they would ask for two different answers to one question, so the test stops
    // here.
    ASSERT_NE(serif, sans);
    // The family picked in the dialog, the name the template held before, and the name to be
    // written. The previous name wins when it stands for the picked family; otherwise a name for
    // that family is chosen, or the family itself is kept.
    const struct {
        QString family, previous, stored;
    } cases[] = {
        {serif, QStringLiteral("宋体"), QStringLiteral("宋体")},
        {serif, QStringLiteral("仿宋"), QStringLiteral("仿宋")}, // the face it already stood for
        {serif, QString(), QStringLiteral("宋体")},
        {sans, QStringLiteral("宋体"), QStringLiteral("黑体")},
        {substituteFontFamily(QStringLiteral("Arial")), QStringLiteral("宋体"), QStringLiteral("Arial")},
        {substituteFontFamily(QStringLiteral("Courier New")), QStringLiteral("黑体"), QStringLiteral("Courier New")},
        {QStringLiteral("Some Unknown Face"), QStringLiteral("宋体"), QStringLiteral("Some Unknown Face")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(templateFontName(c.family, c.previous), c.stored) << c.family.toStdString();

    // 宋体 picked as bold 12 in the font dialog: the text keeps 宋体.
    QFont picked = FontText::parse(QStringLiteral("Name=宋体,Size=9")).toQFont();
    picked.setBold(true);
    picked.setPointSizeF(12);
    // The previous name is passed along because the font may carry the substitute family, from
    // which 宋体 alone could not be told apart from 仿宋.
    EXPECT_EQ(FontText::fromQFont(picked, QStringLiteral("宋体")).toString(),
              QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=12"));
}

TEST(Dates, TolerantReader)
{
    struct Case { const char *text; const char *stored; };
    const Case cases[] = {
        {"2013-5-8", "2013-05-08 00:00:00"},     {"2013-05-08 10:20:30", "2013-05-08 10:20:30"},
        {"2013/5/8", "2013-05-08 00:00:00"},     {"2013.05.08", "2013-05-08 00:00:00"},
        {"2013年5月8日", "2013-05-08 00:00:00"},  {"20130508", "2013-05-08 00:00:00"},
        {" 2013-5-8 9:05 ", "2013-05-08 09:05:00"}, {"2012-02-29", "2012-02-29 00:00:00"},
    };
    for (const Case &c : cases) {
        auto dt = dates::parse(QString::fromUtf8(c.text));
        // Must be an ASSERT: the next line dereferences the result, which is empty when parsing
        // fails.
        ASSERT_TRUE(dt) << c.text;
        EXPECT_EQ(dates::toStorage(*dt), QString::fromUtf8(c.stored)) << c.text;
    }
    // Refused are empty text, month 13, 30 February, hour 25 and a date without a year; 2012-02-29
    // above passes because 2012 is a leap year.
    for (const char *bad : {"", "2013-13-01", "2013-02-30", "abc", "2013-5-8 25:00", "5/8"})
        EXPECT_FALSE(dates::parse(QString::fromUtf8(bad))) << bad;
}

TEST(Dates, FormatsAndPeriods)
{
    const QDate d(2013, 5, 8);
    EXPECT_EQ(dates::formatShort(d), QStringLiteral("2013-5-8"));
    EXPECT_EQ(dates::formatLong(d), QStringLiteral("2013年5月8日"));
    // A time of midnight is left out of the general format. Otherwise the hour stays unpadded
    // while minutes and seconds take two digits, as in 9:05:07.
    EXPECT_EQ(dates::formatGeneral(QDateTime(d, QTime(0, 0))), QStringLiteral("2013-5-8"));
    EXPECT_EQ(dates::formatGeneral(QDateTime(d, QTime(9, 5, 7))), QStringLiteral("2013-5-8 9:05:07"));
    EXPECT_EQ(dates::periodText(d), QStringLiteral("2013年05月"));
    // A period is read as the first day of its month; the dashed form below is not accepted as a
    // period.
    EXPECT_EQ(dates::parsePeriod(QStringLiteral("2013年05月")), QDate(2013, 5, 1));
    EXPECT_FALSE(dates::parsePeriod(QStringLiteral("2013-05")));

    // the formats are settings; a weekday pattern shows 星期
    dates::LocaleFormats f = dates::localeFormats();
    EXPECT_EQ(f.defaultLocale, 2052);
    // The change is made on a copy so that f can restore the original formats, which the last
    // formatLong check confirms.
    dates::LocaleFormats withWeekday = f;
    withWeekday.longDate = QStringLiteral("yyyy'年'M'月'd'日' dddd");
    dates::setLocaleFormats(withWeekday);
    EXPECT_TRUE(dates::formatLong(d).contains(QStringLiteral("星期")));
    dates::setLocaleFormats(f);
    EXPECT_EQ(dates::formatLong(d), QStringLiteral("2013年5月8日"));

    dates::setClockForTests(QDateTime(d, QTime(8, 0)));
    EXPECT_EQ(dates::today(), d);
    // Clears the fixed time, so that later tests do not go on reading 8 May 2013 as today.
    dates::setClockForTests(std::nullopt);
}

TEST(Messages, ScriptedResponderAnswersInOrderAndRecords)
{
    ui::ScopedResponder r;
    // Answers are used up in call order: No goes to confirm, "typed" to the input box and "/tmp/x"
    // to the save dialog. The two calls after that find the script empty.
    r.script.answer(ui::Answer::No).answerText(QStringLiteral("typed")).answerText(QStringLiteral("/tmp/x"));
    EXPECT_FALSE(ui::confirm(QStringLiteral("确定退出吗？")));
    EXPECT_EQ(ui::inputBox(QStringLiteral("名称：")), QStringLiteral("typed"));
    ui::FileRequest req;
    req.title = QStringLiteral("账套备份");
    req.defaultExt = QStringLiteral("KVR");
    // The scripted path has no extension, so the default one is added: /tmp/x becomes /tmp/x.KVR.
    EXPECT_EQ(ui::saveFileName(req), QStringLiteral("/tmp/x.KVR"));
    ui::warn(QStringLiteral("密码错误！"));       // unscripted: answered OK
    EXPECT_FALSE(ui::openFileName(req));          // unscripted file dialog: cancelled
    // Five calls are recorded, file dialogs included, so index 3 is the warning. texts() holds
    // just three entries, because the file dialogs put no message there.
    ASSERT_EQ(r.script.calls().size(), 5u);
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Question);
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(r.script.calls()[3].icon, ui::Icon::Warning);
    EXPECT_EQ(r.script.calls()[3].title, QStringLiteral("CorvaneTallisk"));
    EXPECT_EQ(r.script.texts(), (QStringList{QStringLiteral("确定退出吗？"), QStringLiteral("名称："), QStringLiteral("密码错误！")}));
    EXPECT_EQ(r.script.unscripted(), 2);
    // The input alternates label and pattern, while Qt wants the filters joined by two semicolons
    // with the pattern in parentheses. The labels already contain theirs, so the separate patterns
    // drop out.
    EXPECT_EQ(ui::toQtFilter(QStringLiteral("账套文件(*.KVB)|*.KVB|所有文件(*.*)|*.*")),
              QStringLiteral("账套文件(*.KVB);;所有文件(*.*)"));
}

TEST(Messages, FileDialogsOpenAtTheFolderAndAProposedNameButNoPattern)
{
    struct Case {
        const char *directory, *name, *start;
    } cases[] = {
        {"/data", "客户导出.xls", "/data/客户导出.xls"},
        {"", "newset.KVB", "newset.KVB"},
        {"/data", "*.xls", "/data"},   // the import's "*.xls": typing a name must not add to it
        {"/data", "*.*", "/data"},
        {"", "报表?.xls", ""},
        {"/data", "", "/data"},
    };
    for (const Case &c : cases) {
        ui::FileRequest r;
        r.directory = QString::fromUtf8(c.directory);
        r.fileName = QString::fromUtf8(c.name);
        // A name holding * or ? is a pattern and is dropped, leaving the folder alone, or an empty
        // start when there is no folder either.
        EXPECT_EQ(ui::fileDialogStart(r), QString::fromUtf8(c.start)) << c.name;
    }
}

TEST(Messages, QtStandardTextsSpeakChinese)
{
    // Has to come before the widgets are built, since their texts are checked as they stand after
    // construction.
    ASSERT_TRUE(tw::ui::installQtTranslations()) << "qtbase_zh_CN.qm is missing (package qt6-translations-l10n)";
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                             QDialogButtonBox::Open);
        EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("确定"));
        // Comparing two characters allows for a shortcut letter written after the word, as in
        // 取消(C) once the ampersand is removed.
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).left(2),
                  QStringLiteral("取消"));
        EXPECT_FALSE(box.button(QDialogButtonBox::Save)->text().contains(QLatin1String("Save")));
        QFileDialog files;
        // Qt's own dialog is needed here, because a native one would not take its labels from Qt's
        // translations.
        files.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(files.labelText(QFileDialog::Accept).contains(QLatin1String("Open")), false);
        EXPECT_EQ(files.labelText(QFileDialog::LookIn).contains(QLatin1String("Look in")), false);
    }
    // The translation is application-wide, so it is removed again; a newly built box must then say
    // OK.
    tw::ui::removeQtTranslations();
    QDialogButtonBox english(QDialogButtonBox::Ok);
    EXPECT_EQ(english.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("OK"));
}

TEST(MessageBoxes, AShortMessageLeavesRoomForItsWholeTitle)
{
    int width = 0;
    QTimer poll;
    // msgBox does not return until its box is closed, so this runs inside the box's event loop.
    // Before the box appears the cast yields null and the tick does nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            width = box->width();
            box->done(0);
        }
    });
    poll.start(10);
    ui::msgBox(QStringLiteral("好"), ui::Buttons::OK, ui::Icon::Warning, ui::kAppTitle);
    QFont title;
    title.setBold(true);
    // The whole title beside a title bar's icon and three buttons.
    EXPECT_GE(width, QFontMetrics(title).horizontalAdvance(ui::kAppTitle) + 4 * 24);
}

TEST(MessageBoxes, WithoutAShownWindowBoxesOpenInTheMiddleOfTheScreen)
{
    // Where each box opened (its centre) and, for input boxes, whether it
    // had room for everything it holds.
    QPoint centre;
    bool whole = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // The position is taken before the box is closed below, and from the frame, so that the
        // title bar counts towards the centre.
        centre = modal->frameGeometry().center();
        if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            // An input box passes when it is at least as large as its size hint both ways and no
            // narrower than 320 pixels.
            whole = input->width() >= input->sizeHint().width() && input->height() >= input->sizeHint().height()
                    && input->width() >= 320;
            input->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->done(0);
        }
    });
    poll.start(10);
    const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Its centre lies near (150, 100), so a box wrongly placed over it would normally miss the
    // screen's centre by far more than the tolerance.
    QWidget hidden; // a window closing, or not shown yet, at the corner
    hidden.setGeometry(0, 0, 300, 200);
    QWidget shown;
    shown.setGeometry(40, 60, 300, 200);
    shown.show();
    const QPoint overShown = shown.frameGeometry().center();
    struct Case {
        const char *what;
        QWidget *parent;
        QPoint expected;
    } cases[] = {
        {"no parent", nullptr, screen},
        {"a hidden parent", &hidden, screen},
        {"a shown parent", &shown, overShown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // For the first two cases neither test window is visible, so neither can serve as a place
        // to centre on.
        if (c.parent != &shown)
            shown.hide();
        else
            shown.show();
        // Reset for each box, so that a position left from the previous one cannot make this check
        // pass.
        centre = {};
        ui::warn(QStringLiteral("好"), c.parent);
        // The offsets across and down are added: 2 and 2 still pass, 3 and 2 do not. This leaves
        // room for rounding when a size is halved.
        EXPECT_LE((centre - c.expected).manhattanLength(), 4) << centre.x() << "," << centre.y();
        if (c.parent == &shown)
            continue;
        centre = {};
        whole = false;
        ui::inputBox(QStringLiteral("票据名称："), QStringLiteral("新建票据"), QString(), c.parent);
        EXPECT_LE((centre - c.expected).manhattanLength(), 4) << centre.x() << "," << centre.y();
        EXPECT_TRUE(whole);
    }
}
