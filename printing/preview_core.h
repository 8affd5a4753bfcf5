#pragma once
#include "platform/db.h"

#include <QString>
#include <array>

namespace tw::print {
class PrintSurface;
}

// The preview's rules apart from its window: the bill link, the page and
// zoom status, the zoom list, zooming by clicking and the shared 显示背景
// setting.
namespace tw::printing {

inline const QString kPreviewCaption = QStringLiteral("打印预览");
inline const QString kBillCaptionWord = QStringLiteral("票据打印");

class FrmPreview;

// The window a bill preview draws through: the fill-in window of the bill.
// The opener hands it to FrmPreview::showPreview; the preview forgets it
// when the window goes first.
class BillRenderHost {
public:
    BillRenderHost() = default;
    BillRenderHost(const BillRenderHost &) = delete;
    BillRenderHost &operator=(const BillRenderHost &) = delete;
    virtual ~BillRenderHost();
    virtual void setPrintBackPic(bool on) = 0;
    virtual void setPrintMoveSet(bool on) = 0;
    // Clears the surface and draws the bill again.
    virtual void drawPrt(print::PrintSurface &surface) = 0;
    // A field's print position (mm); false when the bill has no such field.
    virtual bool setFieldPosition(const QString &fieldName, double prtLeft, double prtTop) = 0;

private:
    friend class FrmPreview;
    FrmPreview *preview_ = nullptr; // the preview drawing through this bill
};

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
