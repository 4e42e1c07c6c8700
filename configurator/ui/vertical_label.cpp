#include "vertical_label.h"

#include <QPainter>

namespace zat::ui {

VerticalLabel::VerticalLabel(QWidget* parent) : QLabel(parent) {
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
}

QString VerticalLabel::line() const {
    // Runs of blanks that broke the caption into lines become single blanks.
    return text().simplified();
}

QSize VerticalLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.height() + 2, fm.horizontalAdvance(line()) + 6};
}

QSize VerticalLabel::minimumSizeHint() const {
    return sizeHint();
}

void VerticalLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (autoFillBackground()) p.fillRect(rect(), palette().window());
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm(font());
    // Turned a quarter to the left: the text reads from bottom to top, centred across.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(3, (width() - fm.height()) / 2 + fm.ascent(), line());
}

}  // namespace zat::ui
