#pragma once

#include <QPixmap>
#include <QWidget>

namespace zat::ui {

// A picture element: paints the drawing its element names ("" is blank). The drawing
// "logo" shows the picture loaded from the logo file, if any.
class DrawingWidget : public QWidget {
    Q_OBJECT
  public:
    explicit DrawingWidget(QWidget* parent = nullptr);

    const QString& drawing() const { return drawing_; }
    void setDrawing(const QString& name);
    void setLogo(const QPixmap& logo);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString drawing_;
    QPixmap logo_;
};

}  // namespace zat::ui
