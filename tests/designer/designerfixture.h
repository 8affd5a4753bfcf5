#pragma once
#include "designer/drag_step.h"
#include "designer/hit_test.h"
#include "designer/layout_model.h"
#include "templates/field_record.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <vector>

namespace designertest {

inline tw::templates::FieldRecord row(const QString &name, const QString &type, int l, int t, int w, int h)
{
    tw::templates::FieldRecord r;
    r.name = name;
    r.typeCaption = type;
    r.left = l;
    r.top = t;
    r.width = w;
    r.height = h;
    return r;
}

// A PNG file's bytes: a solid colour of the given size.
inline QByteArray pictureBytes(QSize size, const QColor &colour = QColor(200, 30, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline const QString kText = QStringLiteral("编辑框");
inline const QString kLine = QStringLiteral("直线");
inline const QString kRect = QStringLiteral("矩形");
inline const QString kDate = QStringLiteral("日期");

// The date parts of the date controls, by control name, as SDateBox would
// report them; apply() writes split changes back as the window does.
class FakeDates : public tw::designer::DatePartsSource {
public:
    struct Parts {
        QString split = QStringLiteral("60,60,60");
        int labelWidth = 20;
        QString dateType = QStringLiteral("＿年＿月＿日");
    };
    QHash<QString, Parts> parts;

    QString ctlSplit(const QString &c) const override { return parts.value(c).split; }
    int labelWidth(const QString &c) const override { return parts.value(c).labelWidth; }
    QString dateType(const QString &c) const override { return parts.value(c).dateType; }

    void apply(const tw::designer::LayoutModel &m, const std::vector<tw::designer::SplitChange> &changes)
    {
        for (const auto &c : changes)
            parts[m.entry(c.entry).name].split = c.ctlSplit;
    }
};

// Geometry of an entry as (left, top, width, height).
inline std::vector<int> geo(const tw::designer::LayoutEntry &e)
{
    return {e.left, e.top, e.width, e.height};
}

inline std::vector<int> geo(const tw::templates::FieldRecord &r)
{
    return {r.left, r.top, r.width, r.height};
}

} // namespace designertest
