#pragma once
#include "core/report_runner.h"
#include "platform/print/surface.h"

// The preview window of grid reports as tests need it: its surface kept,
// its shows counted. Only test folders that link core include it.
namespace tw::test {

class FakePreview : public core::ReportPreview {
public:
    print::PrintSurface &surface() override { return surface_; }
    void show(QWidget *) override { ++shown; }
    print::PrintSurface surface_;
    int shown = 0;
};

} // namespace tw::test
