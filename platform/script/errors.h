#pragma once
#include <QString>

// Error numbers and descriptions of the script language, and the exception
// that carries an error from where it happens to the engine's entry point.
namespace tw::script {

namespace err {
// Run-time errors.
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int ArrayFixed = 10;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int OutOfStringSpace = 14;
constexpr int OutOfStackSpace = 28;
constexpr int ProcedureNotDefined = 35;
constexpr int Internal = 51;
constexpr int ObjectNotSet = 91;
constexpr int InvalidUseOfNull = 94;
constexpr int ObjectRequired = 424;
constexpr int CannotCreateObject = 429;
constexpr int NoSuchMember = 438;
constexpr int KeyExists = 457;
constexpr int WrongArguments = 450;
constexpr int NotACollection = 451;
constexpr int VariableUndefined = 500;
constexpr int IllegalAssignment = 501;
constexpr int ClassNotDefined = 506;
constexpr int ControlNotFound = 730;
// Regular expressions.
constexpr int RegexSyntax = 5017;
constexpr int RegexQuantifier = 5018;
constexpr int RegexExpectedBracket = 5019;
constexpr int RegexExpectedParen = 5020;
constexpr int RegexRange = 5021;
// A key the dictionary does not hold.
constexpr int ElementNotFound = 32811;
// A run stopped because it went on longer than the engine's time limit.
constexpr int Timeout = 9001;
// Compile (syntax) errors.
constexpr int TooDeeplyNested = 1001;
constexpr int SyntaxError = 1002;
constexpr int ExpectedLParen = 1005;
constexpr int ExpectedRParen = 1006;
constexpr int ExpectedIdentifier = 1010;
constexpr int ExpectedEquals = 1011;
constexpr int ExpectedIf = 1012;
constexpr int ExpectedTo = 1013;
constexpr int ExpectedEnd = 1014;
constexpr int ExpectedFunction = 1015;
constexpr int ExpectedSub = 1016;
constexpr int ExpectedThen = 1017;
constexpr int ExpectedWend = 1018;
constexpr int ExpectedLoop = 1019;
constexpr int ExpectedNext = 1020;
constexpr int ExpectedCase = 1021;
constexpr int ExpectedSelect = 1022;
constexpr int ExpectedExpression = 1023;
constexpr int ExpectedStatement = 1024;
constexpr int ExpectedEndOfStatement = 1025;
constexpr int ExpectedInteger = 1026;
constexpr int ExpectedWhileUntil = 1027;
constexpr int ExpectedWith = 1029;
constexpr int InvalidNumber = 1031;
constexpr int InvalidCharacter = 1032;
constexpr int UnterminatedString = 1033;
constexpr int LoopWithoutDo = 1038;
constexpr int InvalidExit = 1039;
constexpr int InvalidForVariable = 1040;
constexpr int NameRedefined = 1041;
constexpr int ParenthesesOnSubCall = 1044;
constexpr int ExpectedLiteral = 1045;
constexpr int ExpectedIn = 1046;
constexpr int ExpectedClass = 1047;
constexpr int MustBeInsideClass = 1048;
constexpr int ExpectedLetSetGet = 1049;
constexpr int ExpectedProperty = 1050;
constexpr int InconsistentPropertyArgs = 1051;
constexpr int MultipleDefaults = 1052;
constexpr int InitTermArgs = 1053;
constexpr int PropertyNeedsArgument = 1054;
constexpr int DefaultNotOnGet = 1056;
constexpr int DefaultNotPublic = 1057;
} // namespace err

// The engine's description of an error number ("类型不匹配"); an unknown
// number gives "未知的运行时错误".
QString describe(int number);

// A script error on its way out: thrown by the lexer, the parser, the
// interpreter and the object bridge, caught at the engine's entry points.
struct ScriptException {
    int number = 0;
    QString description;
    bool syntax = false;   // a compile error: nothing of the text ran
    bool trappable = true; // On Error Resume Next may skip it
    int line = 0;          // 0 until the statement that failed is known
    int column = 0;
};

// Throws the run-time error with its standard description, optionally
// followed by ": 'name'" as the language reports the name involved.
[[noreturn]] void raise(int number, const QString &name = {});
[[noreturn]] void raiseText(int number, const QString &description);

} // namespace tw::script
