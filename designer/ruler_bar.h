#pragma once

#include <QWidget>
#include <optional>

namespace tw::designer {

// One ruler (or the corner piece): paints rulerDrawing() and its guide line.
class RulerBar : public QWidget {
    Q_OBJECT
public:
    enum Kind { Across, Down, Corner };
    explicit RulerBar(Kind kind, QWidget *parent = nullptr);
    void setScale(int unit, double zoom);
    // The red guide line at a ruler position; hidden by hideGuide().
    void showGuide(int position);
    void hideGuide();
    bool guideShown() const { return guide_.has_value(); }
    int guidePosition() const { return guide_.value_or(-1); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Kind kind_;
    int unit_ = 4;
    double zoom_ = 100;
    std::optional<int> guide_;
};

} // namespace tw::designer
