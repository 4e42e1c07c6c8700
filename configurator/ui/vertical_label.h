#pragma once

#include <QLabel>

namespace zat::ui {

// A caption standing over a narrow grid column: its text runs upwards, so captions such
// as " без   охр" fit over a column of one mark.
class VerticalLabel : public QLabel {
    Q_OBJECT
  public:
    explicit VerticalLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString line() const;
};

}  // namespace zat::ui
