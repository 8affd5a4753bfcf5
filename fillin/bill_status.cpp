/*
 * Shows the register window's current row as the bill on screen. ShowBillStatus works out the
 * position, sets the navigation commands in batch mode, updates the red stamp in SqlForm mode and
 * then copies each register column into the field control of the same name. Without a register
 * window or a loaded bill it does nothing, and without a current row it leaves the fields alone.
 * The keyboard focus is taken from the page before the values are written and given back at the
 * end.
 */
#include "fillin/bill_status.h"

#include "fields/control_items.h"
#include "fields/field_control.h"
#include "fields/sdatebox.h"
#include "fillin/bill_fields.h"
#include "fillin/command_bars.h"
#include "fillin/fillin_window.h"
#include "fillin/register_window.h"
#include "platform/units.h"
#include "templates/row_writer.h"
#include "templates/template_record.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <cmath>

namespace tw::fillin {

using templates::FieldType;

NavigationState navigationState(int count, int position)
{
    // Positions count from 1, so a register without a current row arrives as 0 and gets everything
    // off. A single row has nowhere to go either, which also means that the first and last cases
    // below cannot coincide.
    if (count <= 1 || position < 1 || position > count)
        return {};
    if (position == 1)
        return {false, false, true, true};
    if (position == count)
        return {true, true, false, false};
    return {true, true, true, true};
}

QString billStateWord(const QVariant &issued, const QVariant &claimed, const QVariant &settled, const QVariant &voided)
{
    // A mark counts by having text at all, whatever the text says. The tests run in a fixed order,
    // so a bill with both the issued and the voided mark reads "已出票".
    auto set = [](const QVariant &v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); };
    if (set(issued))
        return QStringLiteral("已出票");
    if (set(claimed))
        return QStringLiteral("已报销");
    if (set(settled))
        return QStringLiteral("已核销");
    if (set(voided))
        return QStringLiteral("已作废");
    return QStringLiteral("空白票");
}

// ---- the stamp -----------------------------------------------------------------

namespace {

int px(double twips) { return units::twipsToWholePixels(twips); }

} // namespace

StatusStamp::StatusStamp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Mbox1"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void StatusStamp::setBill(const QString &number, const QString &state)
{
    number_ = number;
    state_ = state;
    // The geometry is set on each call, so the stamp returns to its place 1060 twips below the
    // window's top; raise() puts it above the page's other widgets.
    setGeometry(0, px(1060), px(1800), px(1800));
    show();
    raise();
    update();
}

void StatusStamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(255, 0, 0);
    p.setPen(red);
    p.setBrush(Qt::NoBrush);
    // an oval centred at (885, 1328) twips, 1700 wide and 680 high; a line
    // across the middle; a frame of 1770 twips
    p.drawEllipse(QPointF(885 / units::TwipsPerPixel, 1328 / units::TwipsPerPixel), 850 / units::TwipsPerPixel,
                  340 / units::TwipsPerPixel);
    p.drawLine(QPointF(0, 885 / units::TwipsPerPixel), QPointF(1770 / units::TwipsPerPixel, 885 / units::TwipsPerPixel));
    p.drawRect(QRectF(0, 0, 1770 / units::TwipsPerPixel, 1770 / units::TwipsPerPixel));
    QFont f = font();
    f.setPointSize(14);
    p.setFont(f);
    // The frame of 1770 twips is 118 pixels at 15 twips to a pixel. The number takes the upper 59
    // and the state word the lower 59, inside the oval, so these figures must change together with
    // the drawing above.
    p.drawText(QRect(0, 0, 118, 59), Qt::AlignCenter | Qt::TextSingleLine, number_);
    f.setPointSize(24);
    p.setFont(f);
    p.drawText(QRect(0, 59, 118, 59), Qt::AlignCenter | Qt::TextSingleLine, state_);
}

// ---- the window ----------------------------------------------------------------

void FillInWindow::ShowBillStatus()
{
    RegisterWindow *reg = registerWindows(session_).first();
    if (!loaded_ || !reg)
        return;
    const int count = reg->rowCount();
    // The register's rows count from 0 and positions from 1: row 2 of 5 is position 3, with all
    // four commands on.
    const int position = reg->currentRow() + 1;
    const bool hasRow = count > 0 && position >= 1 && position <= count;

    if (BatchPrt) {
        const NavigationState nav = navigationState(count, position);
        if (hasRow) {
            reg->setRowHighlight(true);
            reg->setCurrentRow(position - 1);
        }
        bars_->setEnabled(cmd::First, nav.first);
        bars_->setEnabled(cmd::Previous, nav.previous);
        bars_->setEnabled(cmd::Next, nav.next);
        bars_->setEnabled(cmd::Last, nav.last);
    }
    if (!hasRow)
        return; // no current row: the fields stay as they are

    if (SqlForm) {
        auto *stamp = qobject_cast<StatusStamp *>(mbox_);
        // The cast fails for a null mbox_ as well as for a widget of another kind; either way the
        // old one is deleted and a stamp takes its place, to be reused on later calls.
        if (!stamp) {
            delete mbox_;
            stamp = new StatusStamp(this);
            mbox_ = stamp;
        }
        const QVariant number = reg->currentValue(QStringLiteral("票据号码"));
        stamp->setBill(number.isNull() ? QString() : number.toString(),
                       billStateWord(reg->currentValue(QStringLiteral("出票")), reg->currentValue(QStringLiteral("报销")),
                                     reg->currentValue(QStringLiteral("核销")), reg->currentValue(QStringLiteral("作废"))));
    }

    // The row's values win over a visit in progress (the amount boxes take
    // no value while they are being edited): the field with the keyboard
    // lets it go and takes it back on the row shown.
    QPointer<QWidget> keyboard = QApplication::focusWidget();
    // Only a focus inside the page is taken away. For any other widget the pointer is reset, so
    // the guard below leaves that focus untouched.
    if (keyboard && backPic_->isAncestorOf(keyboard))
        keyboard->clearFocus();
    else
        keyboard = nullptr;
    // Declared before the loading scope, so it is destroyed after it: the focus returns once
    // loading has ended. The QPointer covers a control deleted in the meantime.
    const auto giveBack = qScopeGuard([&] {
        if (keyboard && keyboard->isVisible())
            keyboard->setFocus(Qt::OtherFocusReason);
    });

    const std::vector<templates::FieldRecord> records = fieldList(fields_);
    const QString table = templates::billRegisterTable(templateName());
    // Marks the value changes below as loading until the function returns.
    fields::LoadingScope filling;
    for (const QString &column : reg->columnNames()) {
        const auto field = std::find_if(records.begin(), records.end(),
                                        [&](const templates::FieldRecord &r) { return r.name == column; });
        // Register columns without a field of that name, such as ID, are passed over.
        if (field == records.end())
            continue;
        QWidget *control = fieldControl(field->name);
        if (!control)
            continue;
        // The stored date wins over a preset of the current time.
        if (auto *date = qobject_cast<fields::SDateBox *>(control))
            date->dropTimePreset();
        const QVariant value = reg->currentValue(column);
        const bool picture = field->type() == FieldType::Image;
        // Null has to clear the control, or the previous row's value would remain on screen under
        // this bill. A picture is cleared through its Cls method, since its content does not come
        // from Value.
        if (value.isNull() || !value.isValid()) {
            if (picture)
                QMetaObject::invokeMethod(control, "Cls");
            else
                control->setProperty("Value", QString());
            continue;
        }
        if (!picture) {
            control->setProperty("Value", db::toText(value));
            continue;
        }
        // A linked picture's column holds a path. An embedded one holds bytes, which are read from
        // the table by the row's ID instead of from the register window.
        if (control->property("Embed").toInt() == 0) {
            control->setProperty("FilePath", db::toText(value));
        } else {
            const QVariant bytes = templates::rowValue(conn_, table, column, reg->currentValue(QStringLiteral("ID")));
            control->setProperty("ImageStream", bytes);
        }
        // Reached by pictures only; the other branches have already moved on to the next column.
        QMetaObject::invokeMethod(control, "Refresh");
    }
}

} // namespace tw::fillin
