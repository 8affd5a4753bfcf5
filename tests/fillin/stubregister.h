#pragma once
#include "core/session.h"
#include "fillin/register_window.h"

namespace tw::test::fillin {

// A register window that is only its mode and template over `count` empty
// rows, the first current; it is one of the session's loaded register
// windows while it lives.
struct StubRegister : tw::fillin::RegisterWindow {
    StubRegister(core::Session &session, core::WorkMode work, int count = 1)
        : list(tw::fillin::registerWindows(session)), mode(std::move(work)), rows(count)
    {
        list.add(this);
    }
    ~StubRegister() override { list.remove(this); }

    core::WorkMode work() const override { return mode; }
    int rowCount() const override { return rows; }
    std::vector<int> selectionBlockRows() const override { return {}; }
    QStringList columnNames() const override { return {}; }
    QVariant value(int, const QString &) const override { return {}; }
    QString registerTable() const override { return {}; }
    int currentRow() const override { return rows > 0 ? 0 : -1; }
    void setCurrentRow(int) override {}
    void setRowHighlight(bool) override {}
    void AddTable() override {}

    tw::fillin::RegisterWindows &list;
    core::WorkMode mode;
    int rows;
};

} // namespace tw::test::fillin
