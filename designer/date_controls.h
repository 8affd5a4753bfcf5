#pragma once
#include "designer/hit_test.h"

#include <functional>

namespace tw::fields {
class SDateBox;
}

namespace tw::designer {

// The part layout of the canvas's date controls, found by control name
// through the window's lookup. A name without a date control reads as a
// date without parts.
class SDateBoxParts : public DatePartsSource {
public:
    using Find = std::function<const fields::SDateBox *(const QString &controlName)>;
    explicit SDateBoxParts(Find find) : find_(std::move(find)) {}

    QString ctlSplit(const QString &controlName) const override;
    int labelWidth(const QString &controlName) const override;
    QString dateType(const QString &controlName) const override;

private:
    Find find_;
};

} // namespace tw::designer
