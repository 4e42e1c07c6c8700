/*
 * Fills each registered label that has an empty caption from the built-in caption table, and gives
 * the supply and two ground pins their fixed drawings.
 */
#include "window_texts.h"

#include "element_labels.h"
#include "form.h"

namespace zat::app {
void applyWindowTexts(model::Form& form) {
    for (const auto& [name, text] : model::builtInCaptions()) {
        auto* label = dynamic_cast<model::Label*>(form.reg.find(name));
        if (label && label->caption().isEmpty()) label->setCaption(text);
    }
    // Pins whose drawing never changes.
    form.Picture_12v.setDrawing(QStringLiteral("supply"));
    form.Picture_gnd1.setDrawing(QStringLiteral("ground"));
    form.Picture_gnd2.setDrawing(QStringLiteral("ground"));
}

}  // namespace zat::app
