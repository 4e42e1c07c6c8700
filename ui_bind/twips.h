#pragma once

#include <QWidget>
#include <cmath>

namespace zat::ui {

// Sizes of the window's elements are kept in twips (1/1440 inch): 15 twips are one pixel
// on a 96 dpi screen, and the window scales them with the screen's logical resolution.
inline int twipsToPixels(int twips, const QWidget* w) {
    const int dpi = w ? w->logicalDpiX() : 96;
    return int(std::lround(double(twips) * dpi / 1440.0));
}

// A row or column of 1 twip is how the window hides it.
inline constexpr int kHiddenTwips = 1;

}  // namespace zat::ui
