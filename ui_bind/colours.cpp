#include "colours.h"

namespace zat::ui {

namespace {
constexpr model::Colour kSystemBit = 0x80000000;
// System colour indices as the model numbers them (the low byte of a system colour).
constexpr model::Colour kWindowBackground = 0x80000005;
constexpr model::Colour kWindowText = 0x80000008;
constexpr model::Colour kButtonText = 0x80000012;
}  // namespace

QColor resolveColour(model::Colour c, const QPalette& palette) {
    if (c & kSystemBit) {
        switch (c) {
            case model::kSystemHighlight:
                return palette.color(QPalette::Highlight);
            case kWindowBackground:
                return palette.color(QPalette::Base);
            case kWindowText:
                return palette.color(QPalette::WindowText);
            case kButtonText:
                return palette.color(QPalette::ButtonText);
            default:
                return palette.color(QPalette::Button);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QPalette withBackColour(QPalette base, model::Colour back) {
    if (back == model::kSystemButtonFace) return base;
    const QColor colour = resolveColour(back, base);
    // Text stays readable on a dark background such as the highlight.
    const QColor text = back == model::kSystemHighlight ? base.color(QPalette::HighlightedText)
                        : colour.lightnessF() < 0.5     ? QColor(Qt::white)
                                                        : QColor(Qt::black);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        base.setColor(g, QPalette::Window, colour);
        base.setColor(g, QPalette::Button, colour);
        base.setColor(g, QPalette::WindowText, text);
        base.setColor(g, QPalette::ButtonText, text);
    }
    // A disabled element keeps its colour (the write button stays highlighted while the
    // write it started is running), with its text dimmed.
    const QColor dimmed = colour.lightnessF() < 0.5 ? colour.lighter(190) : colour.darker(160);
    base.setColor(QPalette::Disabled, QPalette::Window, colour);
    base.setColor(QPalette::Disabled, QPalette::Button, colour);
    base.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    base.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    return base;
}

}  // namespace zat::ui
