/*
 * Checks on real widgets that toolbars and menus show separators only between visible items, and
 * that boxes and table columns grow to hold their texts. The separator cases run on a QToolBar and
 * a QMenu alike, and each bar is tidied twice, so hiding a separator has to be reversible. Widths
 * are compared with size hints and font metrics taken at run time, which keeps the expectations
 * independent of the font and style in use.
 */
#include "platform/layout_fit.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tw;

namespace {

// A bar as a string: "a|b" for items a and b with a shown separator between.
QString shown(QWidget *bar)
{
    QString out;
    for (QAction *a : bar->actions())
        if (a->isVisible())
            out += a->isSeparator() ? QStringLiteral("|") : a->text();
    return out;
}

TEST(LayoutFit, SeparatorsStandOnlyBetweenShownItems)
{
    struct Case {
        const char *bar;    // items and separators ("|") in order
        const char *hidden; // the items hidden
        const char *expected;
    };
    const Case cases[] = {
        {"ab|c|d", "", "ab|c|d"},
        {"ab|c|d", "c", "ab|d"},      // no two separators side by side
        {"ab|cd|e", "cd", "ab|e"},
        {"|a|b|", "", "a|b"},         // none at either end
        {"a|b", "b", "a"},
        {"a|b", "a", "b"},
        {"a||b", "", "a|b"},
        {"a|b|c", "abc", ""},
    };
    for (const Case &k : cases) {
        for (QWidget *bar : {static_cast<QWidget *>(new QToolBar), static_cast<QWidget *>(new QMenu)}) {
            for (const QChar c : QString::fromUtf8(k.bar)) {
                auto *a = new QAction(QString(c), bar);
                a->setSeparator(c == QLatin1Char('|'));
                // No hidden list holds a "|", so each separator starts out visible and only
                // tidySeparators can hide it.
                a->setVisible(!QString::fromUtf8(k.hidden).contains(c));
                bar->addAction(a);
            }
            fit::tidySeparators(bar);
            EXPECT_EQ(shown(bar), QString::fromUtf8(k.expected)) << k.bar << " without " << k.hidden;
            // Items shown again bring their separator back.
            for (QAction *a : bar->actions())
                if (!a->isSeparator())
                    a->setVisible(true);
            fit::tidySeparators(bar);
            // With all items back, the expected text is the bar itself with doubled separators
            // merged and those at the ends cut: "|a|b|" gives "a|b", and so does "a||b".
            EXPECT_EQ(shown(bar), QString::fromUtf8(k.bar).replace(QStringLiteral("||"), QStringLiteral("|"))
                                      .remove(QRegularExpression(QStringLiteral("^\\||\\|$"))))
                << k.bar;
            delete bar;
        }
    }
    // A separator the window keeps hidden joins its neighbours.
    QToolBar bar;
    bar.addAction(QStringLiteral("a"));
    QAction *join = bar.addSeparator();
    bar.addAction(QStringLiteral("b"));
    // The separator sits between two visible items and would normally stay; listing it here keeps
    // it hidden, so "a|b" reads "ab".
    fit::tidySeparators(&bar, {join});
    EXPECT_EQ(shown(&bar), QStringLiteral("ab"));
}

TEST(LayoutFit, TextsGrowTheirBoxesAndColumns)
{
    QWidget window;
    auto *box = new QCheckBox(QStringLiteral("全列替换"), &window);
    box->setGeometry(100, 10, 20, 17);
    fit::fitWidth(box, true);
    EXPECT_EQ(box->width(), box->sizeHint().width());
    // QRect::right() is left + width - 1, so the box set at 100 with width 20 ends at 119, and
    // that edge must stay put.
    EXPECT_EQ(box->geometry().right(), 119); // grown towards the left
    const int wide = box->width();
    fit::fitWidth(box);
    EXPECT_EQ(box->width(), wide); // never shrinks

    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("无重复"), QStringLiteral("汇总类型")});
    QTableView view;
    view.setModel(&model);
    for (int c = 0; c < 3; ++c)
        view.setColumnWidth(c, 20);
    view.setColumnHidden(0, true);
    fit::fitHeaderSections(view.horizontalHeader());
    const QFontMetrics fm(view.horizontalHeader()->font());
    // A hidden column reports width 0, so fitting the header must not bring it back.
    EXPECT_EQ(view.columnWidth(0), 0);
    for (int c : {1, 2})
        EXPECT_GT(view.columnWidth(c), fm.horizontalAdvance(model.horizontalHeaderItem(c)->text())) << c;
    EXPECT_GE(fit::widthForColumns(&view), view.columnWidth(1) + view.columnWidth(2));
    EXPECT_GE(fit::heightForRows(&view, 4), 4 * view.verticalHeader()->defaultSectionSize());
}

} // namespace
