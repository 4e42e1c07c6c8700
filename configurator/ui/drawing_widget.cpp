/*
 * Paints the named drawing through drawings::paint, or the logo pixmap for the name "logo"; each
 * setter schedules a repaint.
 */
#include "drawing_widget.h"

#include <QPainter>

#include "drawings.h"

namespace zat::ui {

DrawingWidget::DrawingWidget(QWidget* parent) : QWidget(parent) {}

void DrawingWidget::setDrawing(const QString& name) {
    if (drawing_ == name) return;
    drawing_ = name;
    update();
}

void DrawingWidget::setLogo(const QPixmap& logo) {
    logo_ = logo;
    update();
}

QSize DrawingWidget::sizeHint() const {
    const QSizeF natural = drawings::naturalSize(drawing_);
    // A drawing with no natural size asks for 160 by 32.
    return natural.isEmpty() ? QSize(160, 32) : natural.toSize();
}

void DrawingWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (drawing_ == QLatin1String("logo")) {
        if (logo_.isNull()) return;
        const QPixmap scaled = logo_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The logo keeps its aspect ratio and is centred: a 400×100 logo in a 200×100 widget
        // becomes 200×50, drawn at y 25.
        p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
        return;
    }
    // The half-pixel inset keeps one-pixel lines at the edges inside the widget.
    drawings::paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), drawing_, palette());
}

}  // namespace zat::ui
