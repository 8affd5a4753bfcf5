#pragma once
#include <QString>

// Names in the supplied account set: its administrator, two of its
// templates and its three folders.
namespace tw::test::supplied {

inline const QString kAdmin = QStringLiteral("系统管理员");
inline const QString kCash = QStringLiteral("现金支票");
inline const QString kTransfer = QStringLiteral("转账支票");
inline const QString kCheques = QStringLiteral("支票");
inline const QString kSlips = QStringLiteral("进账单");
inline const QString kOther = QStringLiteral("其他");

} // namespace tw::test::supplied
