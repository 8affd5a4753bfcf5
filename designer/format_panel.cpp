/*
 * Builds a column of titled boxes, one for each group returned by formatPanelGroups(), with a flat
 * button for each item, and turns a click into itemClicked with that item's caption and id. The
 * lookups find boxes and buttons again through Qt's child tree and the groupId property set at
 * construction, so no separate lists have to be kept in step.
 */
#include "designer/format_panel.h"
#include "designer/command_bars.h"

#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw::designer {

FormatPanel::FormatPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TaskPanel1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    for (const PanelGroup &group : formatPanelGroups()) {
        auto *box = new QGroupBox(group.caption, this);
        box->setProperty("groupId", group.id);
        auto *links = new QVBoxLayout(box);
        links->setContentsMargins(5, 5, 5, 5);
        for (const PanelItem &item : group.items) {
            auto *b = new QToolButton(box);
            b->setText(item.caption);
            b->setIcon(IconSource::forPanel(item.icon, item.caption));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setProperty("itemId", item.id);
            b->setProperty("iconIndex", item.icon);
            // Copied because the click handler runs long after this loop and must not refer to the
            // loop's item.
            const QString caption = item.caption;
            const int id = item.id;
            connect(b, &QToolButton::clicked, this, [this, caption, id] { emit itemClicked(caption, id); });
            links->addWidget(b);
        }
        column->addWidget(box);
    }
    column->addStretch(1);
}

QList<QGroupBox *> FormatPanel::groups() const { return findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly); }

QToolButton *FormatPanel::link(int groupId, const QString &caption) const
{
    // Captions are compared only inside the box of the wanted id, so the same caption may stand in
    // two groups.
    for (QGroupBox *box : groups())
        if (box->property("groupId").toInt() == groupId)
            for (QToolButton *b : box->findChildren<QToolButton *>())
                if (b->text() == caption)
                    return b;
    return nullptr;
}

} // namespace tw::designer
