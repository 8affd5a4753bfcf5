#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QGroupBox;
class QToolButton;

namespace tw::designer {

// The format panel: five groups of link buttons. A click emits the item's
// caption and id; the dispatch goes by the caption.
class FormatPanel : public QWidget {
    Q_OBJECT
public:
    explicit FormatPanel(QWidget *parent = nullptr);
    QList<QGroupBox *> groups() const;
    // The link of that group id and caption; null when none.
    QToolButton *link(int groupId, const QString &caption) const;

signals:
    void itemClicked(const QString &caption, int id);
};

} // namespace tw::designer
