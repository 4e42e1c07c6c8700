#include "form.h"
#include "output_modes.h"
#include "setting_table.h"
#include "tool_tip_texts.h"

namespace zat::model {

void Form::tips_on() {
    // The output mode rules give the outputs' lists their tips (and bring the rest of the
    // outputs' state into line without touching their values).
    for (int k = 1; k <= 3; ++k) applyOutputMode(*this, k, ModeRun::Refresh);

    for (const tool_tips::Entry& e : tool_tips::refreshed()) {
        Element* element = reg.find(QString::fromUtf16(e.element));
        if (!element) continue;  // every name is in the window; a test keeps it so
        switch (e.source) {
            case tool_tips::Source::Fixed:
                element->setToolTip(QString::fromUtf16(e.text));
                break;
            case tool_tips::Source::FullCircle:
                element->setToolTip(tool_tips::fullCircleTip(Check_busy_on.value() == 1));
                break;
            case tool_tips::Source::BusyOn:
                element->setToolTip(tool_tips::busyOnTip(Check_full_circle.value() == 1));
                break;
            case tool_tips::Source::Beside:
                if (const settings::TextSetting* s = settings::settingBeside(element->name()))
                    element->setToolTip(QString::fromUtf16(s->toolTip));
                break;
            case tool_tips::Source::PinCode: {
                // The code rule computes both code-carrying tips; the refresh gives only
                // this one, and Label49 keeps whatever it holds.
                const QString label49 = Label49.toolTip();
                refreshPinToolTips();
                Label49.setToolTip(label49);
                break;
            }
        }
    }
}

}  // namespace zat::model
