/*
 * Paints the schematic drawings of the wiring page with QPainter, chosen by name. The drawings are
 * two-contact zone terminals, LED and relay loads on an output, the supply and ground pins, the
 * board and the temperature sensor. paint() takes its colours from the palette, saves the painter
 * and calls one routine, which lays its shapes out in proportion to the given rectangle. Fixed
 * pixel offsets and caps keep the parts' spacing on large areas. Unknown names draw nothing, and
 * naturalSize() gives a preferred size for two of the drawings.
 */
#include "drawings.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace zat::ui::drawings {

namespace {

struct Pens {
    QPen wire;
    QColor ink;
    QColor paper;
};

Pens pensFor(const QPalette& palette) {
    const QColor ink = palette.color(QPalette::WindowText);
    // The wire pen is 1.6 px wide with round caps and joins, so joined segments meet without gaps.
    // ink is the window text colour and paper the base colour.
    return {QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), ink,
            palette.color(QPalette::Base)};
}

void smallText(QPainter& p, const QRectF& box, const QString& text, Qt::Alignment align,
               qreal pixelSize) {
    QFont f = p.font();
    // The size is floored at 7 px so text in a small area stays legible: a requested 5.4 becomes
    // int 5 and then 7. The save/restore pair keeps this font change from reaching the caller's
    // later text.
    f.setPixelSize(std::max(7, int(pixelSize)));
    p.save();
    p.setFont(f);
    p.drawText(box, int(align), text);
    p.restore();
}

// Ground symbol whose top is at (x, y).
void ground(QPainter& p, qreal x, qreal y, qreal s) {
    // A stem 0.35s long is followed by three bars at 0.35s, 0.6s and 0.85s below the top, each
    // narrower than the last. With s=10 the bars are 10, 6.4 and 2.8 wide.
    p.drawLine(QPointF(x, y), QPointF(x, y + s * 0.35));
    p.drawLine(QPointF(x - s * 0.5, y + s * 0.35), QPointF(x + s * 0.5, y + s * 0.35));
    p.drawLine(QPointF(x - s * 0.32, y + s * 0.6), QPointF(x + s * 0.32, y + s * 0.6));
    p.drawLine(QPointF(x - s * 0.14, y + s * 0.85), QPointF(x + s * 0.14, y + s * 0.85));
}

// A contact between x0 and x1 on the line y: closed at rest (normally closed) or open.
void contact(QPainter& p, qreal x0, qreal x1, qreal y, bool closedAtRest, qreal s) {
    // The contact points sit 30% in from each end, leaving the middle 40% for the blade. For x0=22
    // and x1=54 they are at 31.6 and 44.4.
    const qreal a = x0 + (x1 - x0) * 0.3;
    const qreal b = x1 - (x1 - x0) * 0.3;
    p.drawLine(QPointF(x0, y), QPointF(a, y));
    p.drawLine(QPointF(b, y), QPointF(x1, y));
    p.save();
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(a, y), 1.6, 1.6);
    p.drawEllipse(QPointF(b, y), 1.6, 1.6);
    p.restore();
    if (closedAtRest) {
        // The blade rests on the far contact; a small stop above shows it is pushed there.
        p.drawLine(QPointF(a, y), QPointF(b + 1, y - 0.5));
        p.drawLine(QPointF(b, y - s * 0.45), QPointF(b, y - 1));
    } else {
        p.drawLine(QPointF(a, y), QPointF(b, y - s * 0.45));
    }
}

// A zone terminal serving two inputs: two contacts from the terminal to ground.
void zoneTerminal(QPainter& p, const QRectF& r, bool firstClosed, bool secondClosed,
                  const Pens& pens) {
    // The layout follows the height: the two branches sit at 30% and 78% of it, and the blades
    // rise by half of it. With r.left()=0 and width 200, split is 10, each contact spans 22 to 54,
    // and join is min(178, 120)=120, so the branches never grow longer than 120 px.
    const qreal h = r.height();
    const qreal mid = r.center().y();
    const qreal y1 = r.top() + h * 0.3;
    const qreal y2 = r.top() + h * 0.78;
    const qreal x0 = r.left();
    const qreal split = x0 + 10;
    const qreal join = std::min(r.right() - 22, x0 + 120);
    const qreal s = h * 0.5;
    p.setPen(pens.wire);
    p.drawLine(QPointF(x0, mid), QPointF(split, mid));
    p.drawLine(QPointF(split, y1), QPointF(split, y2));
    // The first pair draws the upper branch for the first input and the second pair the lower
    // branch. A contact closed at rest is labelled НЗ, an open one НР.
    for (const auto& [y, closed] : {std::pair{y1, firstClosed}, std::pair{y2, secondClosed}}) {
        p.drawLine(QPointF(split, y), QPointF(split + 12, y));
        contact(p, split + 12, split + 44, y, closed, s);
        p.drawLine(QPointF(split + 44, y), QPointF(join, y));
        smallText(p, QRectF(split + 48, y - h * 0.3, 30, h * 0.3),
                  closed ? QStringLiteral("НЗ") : QStringLiteral("НР"),
                  Qt::AlignLeft | Qt::AlignBottom, h * 0.3);
    }
    p.drawLine(QPointF(join, y1), QPointF(join, y2));
    ground(p, join, y2, s);
}

// Output pin to +V through a load drawn by `load` between x0 and x1 on line y.
void toSupply(QPainter& p, const QRectF& r, const std::function<void(qreal, qreal, qreal)>& load,
              const Pens& pens) {
    // The load spans from 14 px in to at most 110 px from the left, stopping 40 px short of the
    // right edge so the "+V" label fits. With left 0 and width 300, x1=min(260, 110)=110.
    const qreal y = r.center().y();
    const qreal x0 = r.left() + 14;
    const qreal x1 = std::min(r.right() - 40, r.left() + 110);
    p.setPen(pens.wire);
    p.drawLine(QPointF(r.left(), y), QPointF(x0, y));
    load(x0, x1, y);
    p.drawLine(QPointF(x1, y), QPointF(x1 + 8, y));
    smallText(p, QRectF(x1 + 10, y - 8, 40, 16), QStringLiteral("+V"),
              Qt::AlignLeft | Qt::AlignVCenter, r.height() * 0.38);
}

void resistor(QPainter& p, qreal x0, qreal x1, qreal y, qreal h) {
    p.drawRect(QRectF(x0, y - h * 0.2, x1 - x0, h * 0.4));
}

// Diode from x0 (anode) to x1 (cathode), or the other way round when pointing left.
void diode(QPainter& p, qreal x0, qreal x1, qreal y, qreal h, bool pointsLeft) {
    // The triangle's half-height is a quarter of h, and the bar is drawn at the tip, which is the
    // cathode. With pointsLeft true, the cathode lands at x0.
    const qreal half = h * 0.25;
    const qreal tip = pointsLeft ? x0 : x1;
    const qreal base = pointsLeft ? x1 : x0;
    QPainterPath tri;
    tri.moveTo(base, y - half);
    tri.lineTo(tip, y);
    tri.lineTo(base, y + half);
    tri.closeSubpath();
    p.drawPath(tri);
    p.drawLine(QPointF(tip, y - half), QPointF(tip, y + half));
}

void led(QPainter& p, const QRectF& r, const Pens& pens) {
    const qreal h = r.height();
    toSupply(
        p, r,
        [&](qreal x0, qreal x1, qreal y) {
            // The resistor takes the first 40% of the load span. With x0=14 and x1=110, rEnd is
            // 52.4, the resistor box runs from 18 to 52.4, and the diode runs from 62.4 to
            // 62.4+0.45h.
            const qreal rEnd = x0 + (x1 - x0) * 0.4;
            p.drawLine(QPointF(x0, y), QPointF(x0 + 4, y));
            resistor(p, x0 + 4, rEnd, y, h);
            const qreal d0 = rEnd + 10;
            const qreal d1 = d0 + h * 0.45;
            p.drawLine(QPointF(rEnd, y), QPointF(d0, y));
            // Current flows from +V into the output when it gives its active "minus".
            diode(p, d0, d1, y, h, true);
            p.drawLine(QPointF(d1, y), QPointF(x1, y));
            // Light leaving the LED.
            for (int i = 0; i < 2; ++i) {
                const QPointF from(d0 + 2 + i * 5, y - h * 0.3);
                const QPointF to(from.x() + 5, from.y() - 6);
                p.drawLine(from, to);
                p.drawLine(to, to + QPointF(-3, 0));
                p.drawLine(to, to + QPointF(0, 3));
            }
        },
        pens);
}

void relay(QPainter& p, const QRectF& r, const Pens& pens) {
    const qreal h = r.height();
    toSupply(
        p, r,
        [&](qreal x0, qreal x1, qreal y) {
            // The coil takes the middle 40% of the span. With x0=14 and x1=110 it runs from 42.8
            // to 81.2.
            const qreal c0 = x0 + (x1 - x0) * 0.3;
            const qreal c1 = x1 - (x1 - x0) * 0.3;
            p.drawLine(QPointF(x0, y), QPointF(c0, y));
            const QRectF coil(c0, y - h * 0.22, c1 - c0, h * 0.44);
            p.drawRect(coil);
            p.drawLine(coil.bottomLeft(), coil.topRight());
            p.drawLine(QPointF(c1, y), QPointF(x1, y));
            // The protection diode across the coil, cathode to +V.
            const qreal top = y - h * 0.42;
            p.drawLine(QPointF(c0 - 6, y), QPointF(c0 - 6, top));
            p.drawLine(QPointF(c1 + 6, y), QPointF(c1 + 6, top));
            p.drawLine(QPointF(c0 - 6, top), QPointF(coil.center().x() - 4, top));
            p.drawLine(QPointF(coil.center().x() + 4, top), QPointF(c1 + 6, top));
            diode(p, coil.center().x() - 4, coil.center().x() + 4, top, h * 0.6, false);
        },
        pens);
}

void supply(QPainter& p, const QRectF& r, const Pens& pens) {
    const qreal y = r.center().y();
    p.setPen(pens.wire);
    p.drawLine(QPointF(r.left(), y), QPointF(r.left() + 30, y));
    p.drawEllipse(QPointF(r.left() + 38, y), 8, 8);
    p.drawLine(QPointF(r.left() + 34, y), QPointF(r.left() + 42, y));
    p.drawLine(QPointF(r.left() + 38, y - 4), QPointF(r.left() + 38, y + 4));
    smallText(p, QRectF(r.left() + 50, y - 8, 60, 16), QStringLiteral("+12В"),
              Qt::AlignLeft | Qt::AlignVCenter, r.height() * 0.38);
}

void groundPin(QPainter& p, const QRectF& r, const Pens& pens) {
    // The lead is raised 0.2h above the centre so the ground symbol, drawn at scale 0.55h, ends
    // about 0.27h below the centre and stays inside the area.
    const qreal y = r.center().y() - r.height() * 0.2;
    p.setPen(pens.wire);
    p.drawLine(QPointF(r.left(), y), QPointF(r.left() + 30, y));
    ground(p, r.left() + 30, y, r.height() * 0.55);
}

void board(QPainter& p, const QRectF& r, const Pens& pens) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The left 34 px stay off the board for the pin numbers and for the header that overlaps the
    // board's edge.
    const QRectF pcb = r.adjusted(34, 6, -6, -6);
    p.setPen(QPen(QColor(20, 70, 20), 1.5));
    p.setBrush(QColor(46, 125, 50));
    p.drawRoundedRect(pcb, 6, 6);

    // The 12-pin connector on the left edge, pin 12 at the top as in the legend.
    const qreal pitch = (pcb.height() - 16) / 12;
    // The twelve pins share the board height less 16 px. At the natural 300 by 230 size the board
    // is 218 tall, so the pitch is (218-16)/12, about 16.8 px, and the numbers count down from 12
    // at the top.
    const QRectF header(pcb.left() - 12, pcb.top() + 8, 16, pitch * 12);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(header);
    QFont f = p.font();
    f.setPixelSize(std::max(7, int(pitch * 0.8)));
    p.setFont(f);
    for (int i = 0; i < 12; ++i) {
        const qreal y = header.top() + pitch * (i + 0.5);
        p.setBrush(QColor(212, 175, 55));
        // The pad is filled with no outline, then the pen switches to ink for the number. Both are
        // set on every pass because each pass changes them.
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(header.left() + 4, y - 2, 8, 4));
        p.setPen(pens.ink);
        p.drawText(QRectF(r.left(), y - pitch / 2, 20, pitch), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(12 - i));
    }

    // GSM module, SIM holder, button and the LED.
    const QRectF gsm(pcb.left() + pcb.width() * 0.45, pcb.top() + 14, pcb.width() * 0.45,
                     pcb.height() * 0.42);
    // The GSM module fills the board from 45% to 90% of its width and 42% of its height. The SIM
    // sits under it, and the button and LED labels are centred in the strip to its left.
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(180, 180, 185));
    p.drawRect(gsm);
    p.setPen(Qt::black);
    f.setPixelSize(std::max(9, int(gsm.height() * 0.25)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(gsm, Qt::AlignCenter, QStringLiteral("GSM"));

    const QRectF sim(gsm.left(), gsm.bottom() + 10, gsm.width() * 0.7, pcb.height() * 0.22);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(sim);
    f.setBold(false);
    f.setPixelSize(std::max(8, int(sim.height() * 0.35)));
    p.setFont(f);
    p.drawText(sim, Qt::AlignCenter, QStringLiteral("SIM"));

    const QPointF button(pcb.left() + pcb.width() * 0.2, pcb.bottom() - pcb.height() * 0.2);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(button, 7, 7);
    p.setPen(Qt::white);
    p.drawText(QRectF(pcb.left() + 4, button.y() + 8, gsm.left() - pcb.left() - 8, 14),
               Qt::AlignCenter, QStringLiteral("кнопка"));
    const QPointF light(pcb.left() + pcb.width() * 0.2, pcb.top() + pcb.height() * 0.2);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(230, 40, 40));
    p.drawEllipse(light, 5, 5);
    p.setPen(Qt::white);
    p.drawText(QRectF(pcb.left() + 4, light.y() + 7, gsm.left() - pcb.left() - 8, 14),
               Qt::AlignCenter, QStringLiteral("светодиод"));

    f.setBold(true);
    f.setPixelSize(std::max(10, int(pcb.height() * 0.1)));
    p.setFont(f);
    p.drawText(
        QRectF(pcb.left(), pcb.bottom() - pcb.height() * 0.22, pcb.width() - 8, pcb.height() * 0.2),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("zat-u"));
    p.restore();
}

void sensor(QPainter& p, const QRectF& r, const Pens& pens) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // TO-92 seen from the flat side: a body with three legs.
    const qreal bw = std::min(r.width() * 0.35, 56.0);
    // The body width is 35% of the area, capped at 56 px, and its height is 0.8 of that. At the
    // natural width of 320 the body is 56 by 44.8.
    const QRectF body(r.left() + 12, r.top() + 18, bw, bw * 0.8);
    QPainterPath path;
    path.moveTo(body.bottomLeft());
    path.lineTo(body.left(), body.top() + body.height() * 0.35);
    // The arc starts at 180 degrees and sweeps -180, clockwise over the top, which gives a rounded
    // top across the upper 70% of the body and straight sides below it.
    path.arcTo(QRectF(body.left(), body.top(), body.width(), body.height() * 0.7), 180, -180);
    path.lineTo(body.bottomRight());
    path.closeSubpath();
    p.setPen(QPen(pens.ink, 1.5));
    p.setBrush(QColor(40, 40, 40));
    p.drawPath(path);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(body.adjusted(0, body.height() * 0.3, 0, 0), Qt::AlignCenter,
               QStringLiteral("1821"));

    const QStringList legs = {QStringLiteral("1 GND"), QStringLiteral("2 DQ"),
                              QStringLiteral("3 VDD")};
    p.setPen(pens.wire);
    const qreal legTop = body.bottom();
    // Each leg ends level with its own name, the names one under the other.
    const qreal step = 13;
    for (int i = 0; i < 3; ++i) {
        // The legs sit at 20%, 50% and 80% of the body width and end 13 px apart. At the natural
        // size with r.top()=0, legTop is 62.8 and the legs end at 74.8, 87.8 and 100.8, all above
        // the 102 limit, so none is cut short.
        const qreal x = body.left() + body.width() * (0.2 + 0.3 * i);
        const qreal end = std::min(r.bottom() - 8, legTop + 12 + step * i);
        p.drawLine(QPointF(x, legTop), QPointF(x, end));
        p.drawLine(QPointF(x, end), QPointF(body.right() + 8, end));
        smallText(p, QRectF(body.right() + 10, end - 7, 60, 14), legs[i],
                  Qt::AlignLeft | Qt::AlignVCenter, 10);
    }
    p.setPen(pens.ink);
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(body.right() + 14, r.top() + 10, r.right() - body.right() - 14, 18),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DS1821"));
    f.setBold(false);
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRectF(body.right() + 70, r.top() + 32, r.right() - body.right() - 70, 60),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("внешний датчик температуры, вид со стороны надписи"));
    p.restore();
}

}  // namespace

// Returns true when the name was drawn or is empty, and false for any other name. The painter's
// pen, brush, font and hints are restored before returning.
bool paint(QPainter& p, const QRectF& area, const QString& name, const QPalette& palette) {
    const Pens pens = pensFor(palette);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    bool known = true;
    if (name == QLatin1String("d1_on_d2_on")) {
        zoneTerminal(p, area, true, true, pens);
    } else if (name == QLatin1String("d1_of_d2_on")) {
        zoneTerminal(p, area, false, true, pens);
    } else if (name == QLatin1String("d1_on_d2_of")) {
        zoneTerminal(p, area, true, false, pens);
    } else if (name == QLatin1String("d1_of_d2_of")) {
        zoneTerminal(p, area, false, false, pens);
    } else if (name == QLatin1String("diod_plus")) {
        led(p, area, pens);
    } else if (name == QLatin1String("rele_plus")) {
        relay(p, area, pens);
    } else if (name == QLatin1String("supply")) {
        supply(p, area, pens);
    } else if (name == QLatin1String("ground")) {
        groundPin(p, area, pens);
    } else if (name == QLatin1String("zat_e")) {
        board(p, area, pens);
    } else if (name == QLatin1String("dallas")) {
        sensor(p, area, pens);
    } else {
        // An empty name draws nothing, yet paint still returns true for it.
        known = name.isEmpty();
    }
    p.restore();
    return known;
}

QSizeF naturalSize(const QString& name) {
    // Only the board and the sensor have a natural size. Any other name gets QSizeF(), whose width
    // and height are -1 and which isValid() reports as invalid.
    if (name == QLatin1String("zat_e")) return {300, 230};
    if (name == QLatin1String("dallas")) return {320, 110};
    return {};
}

}  // namespace zat::ui::drawings
