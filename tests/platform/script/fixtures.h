#pragma once
#include "platform/script/engine.h"

#include <QDate>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>

// QString values in failure messages as their text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }

// Small QObjects standing in for the host window and its field controls.
namespace tw::test {

class FakeField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString Text READ text)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QDate Day READ day WRITE setDay)
    Q_CLASSINFO("DefaultProperty", "Value")
public:
    explicit FakeField(const QString &name, QWidget *parent = nullptr) : QWidget(parent) { setObjectName(name); }

    QString value() const { return value_; }
    void setValue(const QString &v)
    {
        if (v == value_)
            return;
        value_ = v;
        emit valueChanged();
    }
    QString text() const { return QStringLiteral("<") + value_ + QStringLiteral(">"); }
    int maxLength() const { return maxLength_; }
    void setMaxLength(int n) { maxLength_ = n; }
    QDate day() const { return day_; }
    void setDay(const QDate &d) { day_ = d; }

    Q_INVOKABLE void Refresh() { ++refreshed; }
    Q_INVOKABLE QString Repeat(const QString &s, int times) const { return s.repeated(times); }
    Q_INVOKABLE double Scale(double v) const { return v * 10; }

    int refreshed = 0;

signals:
    void valueChanged();

private:
    QString value_;
    int maxLength_ = 0;
    QDate day_;
};

class FakeWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool BatchPrt MEMBER batchPrt)
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
public:
    FakeWindow() { setObjectName(QStringLiteral("Frm")); }

    Q_INVOKABLE int MovePaperWidth() const { return 7; }
    Q_INVOKABLE void Save() { ++saved; if (onSave) onSave(); }
    // Work that takes time, and a modal wait for the user.
    Q_INVOKABLE void Busy() { QThread::msleep(20); }
    Q_INVOKABLE void WaitForUser()
    {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
    }

    bool batchPrt = false;
    int saved = 0;
    std::function<void()> onSave;
};

// A host that finds its controls itself.
class ListingWindow : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE QObject *Controls(const QString &name) { return name == QLatin1String("only") ? only : nullptr; }
    QObject *only = nullptr;
};

// The value of an expression as text, or "#number description" on an error.
inline QString evalText(script::Engine &e, const QString &expr)
{
    auto v = e.evaluate(expr);
    if (!v)
        return QStringLiteral("#%1 %2").arg(e.error().number).arg(e.error().description);
    return v->toText();
}

} // namespace tw::test
