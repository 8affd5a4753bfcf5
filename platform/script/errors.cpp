/*
 * Turns error numbers into descriptions and throws them as ScriptException. raise looks up the
 * text with describe, adds the name involved if there is one, and hands both to raiseText, which
 * throws. The exception then travels up to Engine::enter, which copies it into the engine's error.
 * That function also calls describe directly for failures that did not start as script errors,
 * such as a failed allocation.
 */
#include "platform/script/errors.h"

#include <QHash>

namespace tw::script {

// Never fails on a number it does not know: it returns a general text, so callers need not check
// first.
QString describe(int number)
{
    // Built on the first call and then shared by all later ones. A number added to errors.h needs
    // a row here as well, or scripts and users see only the general text. Each number may appear
    // once, since a later row with the same key would replace the earlier one.
    static const QHash<int, QString> texts = {
        {err::InvalidCall, QStringLiteral("无效的过程调用或参数")},
        {err::Overflow, QStringLiteral("溢出")},
        {err::OutOfMemory, QStringLiteral("内存不够")},
        {err::SubscriptOutOfRange, QStringLiteral("下标越界")},
        {err::ArrayFixed, QStringLiteral("该数组为定长的或临时被锁定")},
        {err::DivisionByZero, QStringLiteral("被零除")},
        {err::TypeMismatch, QStringLiteral("类型不匹配")},
        {err::OutOfStringSpace, QStringLiteral("字符串空间不够")},
        {err::OutOfStackSpace, QStringLiteral("堆栈溢出")},
        {err::ProcedureNotDefined, QStringLiteral("子程序或函数未定义")},
        {err::Internal, QStringLiteral("内部错误")},
        {err::ObjectNotSet, QStringLiteral("对象变量未设置")},
        {err::InvalidUseOfNull, QStringLiteral("无效使用 Null")},
        {err::ObjectRequired, QStringLiteral("缺少对象")},
        {err::CannotCreateObject, QStringLiteral("ActiveX 部件不能创建对象")},
        {err::NoSuchMember, QStringLiteral("对象不支持此属性或方法")},
        {err::KeyExists, QStringLiteral("此键已经与该集合的一个元素相关联")},
        {err::ClassNotDefined, QStringLiteral("类没有定义")},
        {err::RegexSyntax, QStringLiteral("正则表达式中的语法错误")},
        {err::RegexQuantifier, QStringLiteral("意外的量词")},
        {err::RegexExpectedBracket, QStringLiteral("正则表达式中缺少 ']'")},
        {err::RegexExpectedParen, QStringLiteral("正则表达式中缺少 ')'")},
        {err::RegexRange, QStringLiteral("字符集中的范围无效")},
        {err::ElementNotFound, QStringLiteral("找不到元素")},
        {err::WrongArguments, QStringLiteral("错误的参数个数或无效的参数属性值")},
        {err::NotACollection, QStringLiteral("对象不是一个集合")},
        {err::VariableUndefined, QStringLiteral("变量未定义")},
        {err::IllegalAssignment, QStringLiteral("不能给变量赋值")},
        {err::ControlNotFound, QStringLiteral("控件未找到")},
        {err::Timeout, QStringLiteral("脚本运行超时，已停止")},
        {err::SyntaxError, QStringLiteral("语法错误")},
        {err::ExpectedLParen, QStringLiteral("缺少 '('")},
        {err::ExpectedRParen, QStringLiteral("缺少 ')'")},
        {err::ExpectedIdentifier, QStringLiteral("缺少标识符")},
        {err::ExpectedEquals, QStringLiteral("缺少 '='")},
        {err::ExpectedIf, QStringLiteral("缺少 'If'")},
        {err::ExpectedTo, QStringLiteral("缺少 'To'")},
        {err::ExpectedEnd, QStringLiteral("缺少 'End'")},
        {err::ExpectedFunction, QStringLiteral("缺少 'Function'")},
        {err::ExpectedSub, QStringLiteral("缺少 'Sub'")},
        {err::ExpectedThen, QStringLiteral("缺少 'Then'")},
        {err::ExpectedWend, QStringLiteral("缺少 'Wend'")},
        {err::ExpectedLoop, QStringLiteral("缺少 'Loop'")},
        {err::ExpectedNext, QStringLiteral("缺少 'Next'")},
        {err::ExpectedCase, QStringLiteral("缺少 'Case'")},
        {err::ExpectedSelect, QStringLiteral("缺少 'Select'")},
        {err::ExpectedExpression, QStringLiteral("缺少表达式")},
        {err::ExpectedStatement, QStringLiteral("缺少语句")},
        {err::ExpectedEndOfStatement, QStringLiteral("语句未结束")},
        {err::ExpectedInteger, QStringLiteral("要求整数常数")},
        {err::ExpectedWhileUntil, QStringLiteral("缺少 'While' 或 'Until'")},
        {err::ExpectedWith, QStringLiteral("缺少 'With'")},
        {err::InvalidNumber, QStringLiteral("无效数字")},
        {err::InvalidCharacter, QStringLiteral("无效字符")},
        {err::UnterminatedString, QStringLiteral("未结束的字符串常量")},
        {err::LoopWithoutDo, QStringLiteral("'Loop' 语句缺少 'Do'")},
        {err::InvalidExit, QStringLiteral("无效的 'Exit' 语句")},
        {err::InvalidForVariable, QStringLiteral("无效的 'For' 循环控制变量")},
        {err::NameRedefined, QStringLiteral("名称重定义")},
        {err::ParenthesesOnSubCall, QStringLiteral("调用 Sub 时不能使用括号")},
        {err::ExpectedLiteral, QStringLiteral("要求文字常数")},
        {err::ExpectedIn, QStringLiteral("缺少 'In'")},
        {err::TooDeeplyNested, QStringLiteral("表达式嵌套太深")},
        {err::ExpectedClass, QStringLiteral("缺少 'Class'")},
        {err::MustBeInsideClass, QStringLiteral("必须在类中定义")},
        {err::ExpectedLetSetGet, QStringLiteral("属性声明中缺少 'Let'、'Set' 或 'Get'")},
        {err::ExpectedProperty, QStringLiteral("缺少 'Property'")},
        {err::InconsistentPropertyArgs, QStringLiteral("同一属性的各过程参数个数必须一致")},
        {err::MultipleDefaults, QStringLiteral("类中不能有多个默认属性或方法")},
        {err::InitTermArgs, QStringLiteral("类的初始化或终止过程不能有参数")},
        {err::PropertyNeedsArgument, QStringLiteral("Property Let 或 Set 至少要有一个参数")},
        {err::DefaultNotOnGet, QStringLiteral("'Default' 只能用于 'Property Get'")},
        {err::DefaultNotPublic, QStringLiteral("'Default' 必须同时指定 'Public'")},
    };
    auto it = texts.constFind(number);
    return it != texts.constEnd() ? *it : QStringLiteral("未知的运行时错误");
}

// With the name x, TypeMismatch gives 类型不匹配: 'x'; with an empty name the description stands alone.
// The name is put in as it is, so quotes inside it are not doubled.
void raise(int number, const QString &name)
{
    QString d = describe(number);
    if (!name.isEmpty())
        d += QStringLiteral(": '") + name + QLatin1Char('\'');
    raiseText(number, d);
}

void raiseText(int number, const QString &description)
{
    ScriptException e;
    e.number = number;
    e.description = description;
    throw e;
}

} // namespace tw::script
