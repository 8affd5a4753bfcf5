#pragma once
#include <QString>
#include <QDialog>

namespace tw::app {

// The about box: a borderless modal window of 449 x 261 pixels showing the
// program's picture, with one button "退出" that closes it.
inline const QString kAboutWindowName = QStringLiteral("FrmAbout");

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tw::app
