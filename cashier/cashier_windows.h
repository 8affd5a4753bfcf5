#pragma once
#include "core/window_registry.h"

#include <QString>

namespace tw::core { class Session; }

// The cashier windows' names and public members, and their registration.
namespace tw::cashier {

inline const QString kBookViewName = QStringLiteral("Frm出纳管理_账表");
inline const QString kJournalFilterName = QStringLiteral("Frm出纳管理_账簿过滤");
inline const QString kAccountDialogName = QStringLiteral("Frm出纳管理_账户管理");

inline const QString kPeriodClosingName = QStringLiteral("Frm出纳管理_出纳结账");
inline const QString kCashCountName = QStringLiteral("Frm出纳管理_现金盘点");
inline const QString kBasicListName = QStringLiteral("Frm公共_基础资料");

inline const QString kMyAcc = QStringLiteral("MyAcc");
inline const QString kMyAcc2 = QStringLiteral("MyAcc2");
inline const QString kBeginDate = QStringLiteral("BeginDate");
inline const QString kEndDate = QStringLiteral("EndDate");
inline const QString kC1 = QStringLiteral("C1");
inline const QString kC2 = QStringLiteral("C2");
inline const QString kC3 = QStringLiteral("C3");
inline const QString kC4 = QStringLiteral("C4");
inline const QString kResultDlg = QStringLiteral("ResultDlg");
inline const QString kID = QStringLiteral("ID");
inline const QString kAccItem = QStringLiteral("AccItem");

inline const core::WindowSpec kBookView{kBookViewName, {kMyAcc, kMyAcc2, kBeginDate, kEndDate, kC1, kC2, kC3, kC4}};
inline const core::WindowSpec kJournalFilter{kJournalFilterName, {kResultDlg}};
inline const core::WindowSpec kBasicList{kBasicListName, {QStringLiteral("ResultDlg")}};
inline const core::WindowSpec kAccountDialog{kAccountDialogName, {kID, kAccItem, kResultDlg}};

class FrmBookView;

// The one shared book window of the session (null until first opened).
FrmBookView *sharedBookView(core::Session &session, bool create);

// Registers the book window, the journal filter and the account dialog.
void registerCashierWindows(core::Session &session);

} // namespace tw::cashier
