#pragma once
#include "platform/print/surface.h"
#include "printing/preview_core.h"

#include <QMap>
#include <QPointF>

// A fill-in window as the bill preview sees it: drawing a line whose
// length tells the background flag, and recording the field positions it is
// given.
namespace tw::test {

class FakeBillWindow : public printing::BillRenderHost {
public:
    void setPrintBackPic(bool on) override { backPic = on; }
    void setPrintMoveSet(bool on) override { moveSet = on; }
    void drawPrt(print::PrintSurface &s) override
    {
        ++draws;
        s.startDoc();
        s.drawLine(0, 0, backPic ? 100 : 50, 0);
        s.endDoc();
    }
    bool setFieldPosition(const QString &name, double left, double top) override
    {
        positions[name] = QPointF(left, top);
        return true;
    }

    bool backPic = false, moveSet = false;
    int draws = 0;
    QMap<QString, QPointF> positions;
};

} // namespace tw::test
