#pragma once
#include "platform/db.h"

#include <QString>
#include <array>
#include <vector>

namespace tw::print {
class PrintSurface;
}

// The preview's rules apart from its window: the bill link, the page and
// zoom status, the zoom list, zooming by clicking and the shared 显示背景
// setting.
namespace tw::printing {

inline const QString kPreviewCaption = QStringLiteral("打印预览");
inline const QString kBillCaptionWord = QStringLiteral("票据打印");

// The window a bill preview draws through: the fill-in window of the bill.
// The fill-in window implements it and enrols while it is open.
class BillRenderHost {
public:
    virtual ~BillRenderHost();
    virtual QString caption() const = 0;
    virtual void setPrintBackPic(bool on) = 0;
    virtual void setPrintMoveSet(bool on) = 0;
    // Clears the surface and draws the bill again.
    virtual void drawPrt(print::PrintSurface &surface) = 0;
    // A field's print position (mm); false when the bill has no such field.
    virtual bool setFieldPosition(const QString &fieldName, double prtLeft, double prtTop) = 0;
};

// The open bill windows, in the order they enrolled.
class BillHosts {
public:
    static void enrol(BillRenderHost *host);
    static void leave(BillRenderHost *host);
    static const std::vector<BillRenderHost *> &all();
};

// The first host whose caption differs from the preview's and equals it
// once every "票据打印" is replaced by "打印预览"; nullptr when none.
BillRenderHost *findBillWindow(const QString &previewCaption, const std::vector<BillRenderHost *> &hosts);
BillRenderHost *findBillWindow(const QString &previewCaption);

// "  打印预览:  第  2  页   共  3  页"
QString pageStatusText(int page, int count);
// 最前, 上一, 下一, 最后 enabled.
std::array<bool, 4> pageButtons(int page, int count);
// "显示比例: 75%": the integer part of the zoom.
QString zoomStatusText(double zoom);

struct ZoomEntry {
    QString caption;
    int id;
    int mode;     // surface zoom mode: 0 fixed, 3 whole page, 4 page width
    double zoom;  // for mode 0
};
// 页宽, 整页, 实际, 200%, 100%, 75%, 50%, 25% (entries 1 to 8).
const std::array<ZoomEntry, 8> &zoomEntries();

// A click on the page: 25 more with 放大 ticked, 25 less otherwise (the
// surface keeps the zoom within 10 to 1000 %).
double clickedZoom(double zoom, bool zoomIn);

// 账套设置.显示背景, shared by every template of the account set.
bool readShowBackground(db::Connection &c);
void writeShowBackground(db::Connection &c, bool on);

} // namespace tw::printing
