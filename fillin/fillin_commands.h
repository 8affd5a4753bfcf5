#pragma once
#include "core/commands.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// The commands of the fill-in window, matched by caption in the order of
// the table; a caption that matches none names a linked template
// (FillInWindow::execute).
namespace tw::fillin {

class FillInWindow;

inline const QString kMsgSaved = QStringLiteral("保存成功！");
// The setting naming the calculator program that 计算器 starts.
inline const QString kCalculatorSetting = QStringLiteral("Programs/Calculator");
// "无法打开\"<program>\"！"
QString cannotStart(const QString &program);

// The window's command table.
std::vector<core::Command> fillInCommands(FillInWindow &w);

// PrintBill: the print run through the window's bill printer, then, only
// when the print settings were confirmed and no empty required field
// stopped the drawing, the template script's "AfterPrint" and the
// after-print saving; PrintBackPic is cleared. Without a printer it says
// that printing is not available yet.
void PrintBill(FillInWindow &w);

// The calculators 计算器 looks for on the PATH, in this order, when the
// setting names no program.
inline const QStringList kCalculatorPrograms = {QStringLiteral("galculator"), QStringLiteral("gnome-calculator"),
                                                QStringLiteral("mate-calc"), QStringLiteral("kcalc"),
                                                QStringLiteral("xcalc")};

// How 计算器 starts a program (tests replace it); false when it could not.
std::function<bool(const QString &program)> &programStarter();
// 计算器 of the fill-in and register windows: starts the program of the
// setting; without one, the first of kCalculatorPrograms installed that
// starts. When nothing starts it warns, naming the program (or, when none
// is installed, every program it looked for).
void startCalculator(QWidget *owner);

} // namespace tw::fillin
