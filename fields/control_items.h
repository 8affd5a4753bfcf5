#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

class QAbstractButton;
class QWidget;

// Routing of the events of controls created at run time to the window that
// holds them. The window keeps one ControlItems for its whole life and hands
// it every field control and command button it creates (Add); ControlItems
// raises eleven events of its own, each with the wrapping ControlItem first.
//
// A field control's events are taken by their names: MouseDown, MouseMove,
// MouseUp (Button, Shift, X, Y), DropDownOpen, DropDownPicClick,
// DropDownClose (ID), CtlGotFocus, CtlLostFocus, DblClick, Change and
// CtlClick. Add() connects every such signal the control declares (the
// FieldControl base declares all but the three drop-down ones, which the
// drop-down field adds); other events (Click, KeyDown, MouseEnter, Resize,
// TextChanged, ...) are never connected and so never reach the window.
// A command button's click arrives as CtlClick with isCtl false; its mouse
// events as MouseDown / MouseMove / MouseUp with X, Y in twips of the
// button.
namespace tw::fields {

class ControlItems;

class ControlItem : public QObject {
    Q_OBJECT
public:
    explicit ControlItem(QObject *parent = nullptr);

    // Stores the flag; with isCtl the control becomes Ctrl and its events
    // are connected by name, else it becomes CmdObject (a command button).
    void Init(QWidget *ctl, ControlItems *parnt, bool isCtl);

    // The wrapped field control (isCtl) or command button (not isCtl);
    // null for the other kind and after the control was destroyed.
    QWidget *Ctrl() const { return isCtl_ ? control_.data() : nullptr; }
    QAbstractButton *CmdObject() const;
    // Whichever control is wrapped.
    QWidget *control() const { return control_.data(); }
    bool isCtl() const { return isCtl_; }
    ControlItems *parentItems() const { return parent_; }

public slots:
    // The generic notification of a field control: the event's name
    // (compared exactly) and its parameters in order. Names outside the
    // eleven routed events are dropped.
    void notify(const QString &name, const QVariantList &args = {});

private slots:
    void onMouseDown(int button, int shift, float x, float y);
    void onMouseMove(int button, int shift, float x, float y);
    void onMouseUp(int button, int shift, float x, float y);
    void onDropDownOpen();
    void onDropDownPicClick();
    void onDropDownClose(int id);
    void onCtlGotFocus();
    void onCtlLostFocus();
    void onDblClick();
    void onChange();
    void onCtlClick();
    void onButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectByName(QWidget *ctl);

    QPointer<QWidget> control_;
    ControlItems *parent_ = nullptr;
    bool isCtl_ = false;
};

class ControlItems : public QObject {
    Q_OBJECT
public:
    explicit ControlItems(QObject *parent = nullptr);

    // Wraps a field control (isCtl true) or a command button (false) in a
    // new item that lives as long as the collection, and returns it.
    ControlItem *Add(QWidget *ctl, bool isCtl);

signals:
    void MouseDown(tw::fields::ControlItem *item, int Button, int Shift, float X, float Y, bool isCtl);
    void MouseMove(tw::fields::ControlItem *item, int Button, int Shift, float X, float Y, bool isCtl);
    void MouseUp(tw::fields::ControlItem *item, int Button, int Shift, float X, float Y, bool isCtl);
    void DropDownOpen(tw::fields::ControlItem *item);
    void DropDownPicClick(tw::fields::ControlItem *item);
    void CtlGotFocus(tw::fields::ControlItem *item);
    void CtlLostFocus(tw::fields::ControlItem *item);
    void DropDownClose(tw::fields::ControlItem *item, int ID);
    void CtlClick(tw::fields::ControlItem *item, bool isCtl);
    void DblClick(tw::fields::ControlItem *item);
    void Change(tw::fields::ControlItem *item);

private:
    friend class ControlItem;
    QList<ControlItem *> items_;
};

} // namespace tw::fields
