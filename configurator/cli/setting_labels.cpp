#include "setting_labels.h"

#include <memory>

#include "element_labels.h"
#include "form.h"
#include "window_texts.h"

namespace zat::cli {
namespace {

// The window's captions, which the labels are read from; the grids' captions are theirs from
// the start.
const model::Form& windowForm() {
    static const std::unique_ptr<model::Form> form = [] {
        auto f = std::make_unique<model::Form>();
        app::applyWindowTexts(*f);
        return f;
    }();
    return *form;
}

}  // namespace

QString labelledName(const QString& settingName) {
    const model::Form& form = windowForm();
    const model::SettingPlace place = model::settingPlace(form, settingName);
    if (place.label == settingName) return settingName;  // the window has no words for it
    return settingName + u' ' + model::describeSetting(form, settingName);
}

QString describeSettings(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << labelledName(n);
    return out.join(QStringLiteral("; "));
}

}  // namespace zat::cli
