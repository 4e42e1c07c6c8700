/*
 * Lists every form element the image layout uses, with its current value, and compares two such
 * lists. layoutElements collects each element once from the layout's bits, texts and lists, then
 * sorts plain elements by full name and grids by name. settingValues turns these into name/value
 * pairs, with grid cells listed one by one, and settingChanges reports where two lists differ.
 */
#include "setting_values.h"

#include <algorithm>
#include <map>

#include "image_layout.h"

namespace zat::image {
namespace {

using model::Element;
using model::Grid;
using model::Kind;

// Null pointers and repeats are skipped, so an element named by several bits or fields is listed
// once; the search is linear.
void addOnce(std::vector<Element*>& all, Element* e) {
    if (e && std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e);
}

// Check boxes give their numeric value and lists their chosen index, both as text; grids give an
// empty string because their cells are listed separately.
QString valueOf(const Element& e) {
    switch (e.kind()) {
        case Kind::Text:
            return static_cast<const model::TextField&>(e).text();
        case Kind::Check:
            return QString::number(static_cast<const model::CheckBox&>(e).value());
        case Kind::List:
            return QString::number(static_cast<const model::ListChoice&>(e).listIndex());
        default:
            return {};
    }
}

}  // namespace

LayoutElements layoutElements(Form& form) {
    std::vector<Element*> all;
    for (const Field& field : imageLayout()) {
        for (const Bit& bit : field.bits) {
            if (bit.check) addOnce(all, &(form.*bit.check));
            if (bit.list) addOnce(all, &(form.*bit.list));
            if (bit.grid) addOnce(all, &(form.*bit.grid));
        }
        for (const TextRef& text : field.texts) addOnce(all, &text.of(form));
        if (field.list) addOnce(all, &(form.*field.list));
    }
    LayoutElements p;
    for (Element* e : all) {
        if (e->kind() == Kind::Grid)
            p.grids.push_back(static_cast<Grid*>(e));
        else
            p.settings.push_back(e);
    }
    std::sort(p.settings.begin(), p.settings.end(),
              [](Element* a, Element* b) { return a->fullName() < b->fullName(); });
    std::sort(p.grids.begin(), p.grids.end(),
              [](Grid* a, Grid* b) { return a->name() < b->name(); });
    return p;
}

QString cellName(const Grid& g, int row, int col) {
    return QStringLiteral("%1(%2,%3)").arg(g.name()).arg(row).arg(col);
}

std::vector<NamedValue> settingValues(Form& form) {
    const LayoutElements p = layoutElements(form);
    std::vector<NamedValue> values;
    for (Element* e : p.settings) values.emplace_back(e->fullName(), valueOf(*e));
    // Only cells outside the fixed rows and columns are listed, each named as name(row,col).
    for (Grid* g : p.grids)
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int c = g->fixedCols(); c < g->cols(); ++c)
                values.emplace_back(cellName(*g, r, c), g->cell(r, c));
    return values;
}

std::vector<SettingChange> settingChanges(const std::vector<NamedValue>& before,
                                          const std::vector<NamedValue>& after) {
    std::vector<SettingChange> changes;
    // For a name repeated in after, the first value is kept. Each name found is erased, so the
    // second loop reports only names missing from before, with an empty old value; a name missing
    // from after is reported with an empty new value.
    std::map<QString, QString> later(after.begin(), after.end());
    for (const auto& [name, value] : before) {
        const auto it = later.find(name);
        const QString now = it == later.end() ? QString() : it->second;
        if (it == later.end() || now != value) changes.push_back({name, value, now});
        if (it != later.end()) later.erase(it);
    }
    // Names only the second list holds, in its order.
    for (const auto& [name, value] : after)
        if (later.count(name)) changes.push_back({name, QString(), value});
    return changes;
}

}  // namespace zat::image
