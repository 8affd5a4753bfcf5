#pragma once
#include <QString>
#include <optional>

// Amount texts of the box fields (SMoney, SSpace): the "###.00" form of an
// amount and the messages of their place ranges.
namespace tw::fields {

// Shown (warning) when a box field's highest place lies below its lowest.
inline const QString kMsgPlaceRange = QStringLiteral("最高位不能小于最低位！");
// Shown (warning) when an amount has digits above the highest box: it is
// refused rather than printed without its highest digits.
inline const QString kMsgAmountTooLong = QStringLiteral("金额超出最高位，方格中放不下！");
// Shown (warning) when a negative amount is given to boxes that have no
// place for its sign.
inline const QString kMsgAmountNegative = QStringLiteral("金额不能为负数！");

// The number format "###.00": digits without grouping, a point and two
// decimals (halves away from zero), no digit before the point below 1 (".50"), a
// leading "-" for a negative amount.
QString amountText(double amount);
// amountText of a text that reads as a number; nullopt otherwise.
std::optional<QString> amountTextOf(const QString &text);
// The digits of an amount text without "-" and "." ("-12.30" -> "1230").
QString amountDigits(const QString &amountText);
// An amount in 分 as "###.00", negative when asked and not zero.
QString amountTextOfCents(qint64 cents, bool negative);

} // namespace tw::fields
