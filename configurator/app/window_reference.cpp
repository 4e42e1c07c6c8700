/*
 * Compares the window's settings with a reference held by SafeWrites (the device's values if any,
 * else the last file's) and can put reference values back into the window. The free functions
 * parse grid-cell names such as "MSFlexGrid_z_o(1,0)", find the grid and write values through the
 * element so that its rules run. WindowReference keeps the differences in a map keyed by setting
 * name and marks it dirty on every watched edit or reference change; a timer then rebuilds the map
 * and calls onChanged. Observers on the form check a weak token, so an edit after this object is
 * destroyed schedules nothing.
 */
#include "window_reference.h"

#include <QRegularExpression>

#include "configuration_compare.h"
#include "element_labels.h"
#include "event_pump.h"
#include "form.h"
#include "safe_writes.h"

namespace zat::app {

namespace {

// A moment after a change: long enough for a whole read or file to land first.
constexpr int kSettleMs = 1;

// A grid-cell setting split into its grid name and the row and column written in it; -1 means not
// set.
struct CellName {
    QString grid;
    int row = -1;
    int col = -1;
};

// Matches only a whole name made of word characters followed by "(row,col)" with no spaces.
// "MSFlexGrid_z_o(1,0)" gives the grid "MSFlexGrid_z_o", row 1 and column 0; anything else,
// including a negative index, gives nullopt.
std::optional<CellName> parseCell(const QString& setting) {
    static const QRegularExpression cell(QStringLiteral("^(\\w+)\\((\\d+),(\\d+)\\)$"));
    const QRegularExpressionMatch m = cell.match(setting);
    if (!m.hasMatch()) return std::nullopt;
    return CellName{m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()};
}

// Null unless the name is registered as a grid and the cell lies past its fixed rows and columns
// and inside its size.
model::Grid* gridOf(const model::Form& form, const CellName& cell) {
    model::Element* e = form.reg.find(cell.grid);
    if (!e || e->kind() != model::Kind::Grid) return nullptr;
    auto* g = static_cast<model::Grid*>(e);
    if (cell.row < g->fixedRows() || cell.row >= g->rows() || cell.col < g->fixedCols() ||
        cell.col >= g->cols())
        return nullptr;
    return g;
}

}  // namespace

// settingValues reads the window's current values and settingChanges pairs them against the
// reference; only each change's name and reference-side value are kept.
std::vector<SettingDifference> differencesFrom(model::Form& form,
                                               const std::vector<image::NamedValue>& reference) {
    std::vector<SettingDifference> out;
    for (const image::SettingChange& c :
         image::settingChanges(reference, image::settingValues(form)))
        out.push_back({c.name, c.before});
    return out;
}

// Registered names are written by kind: text as given, check and list values through toInt, so a
// non-numeric value becomes 0. Other kinds are refused, and unregistered names are tried as grid
// cells.
bool putValue(model::Form& form, const QString& setting, const QString& value) {
    if (model::Element* e = form.reg.find(setting)) {
        switch (e->kind()) {
            case model::Kind::Text:
                static_cast<model::TextField*>(e)->setText(value);
                return true;
            case model::Kind::Check:
                static_cast<model::CheckBox*>(e)->setValue(value.toInt());
                return true;
            case model::Kind::List:
                static_cast<model::ListChoice*>(e)->setListIndex(value.toInt());
                return true;
            default:
                return false;
        }
    }
    const std::optional<CellName> cell = parseCell(setting);
    model::Grid* g = cell ? gridOf(form, *cell) : nullptr;
    if (!g) return false;
    // A cell that already holds the value is not clicked, because the click would run the grid's
    // rule on it anyway.
    if (g->cell(cell->row, cell->col) == value) return true;
    // A mark is taken back as the installer would: by a click, so the grid's rule runs.
    if (g->hasClickRule()) g->click(cell->row, cell->col);
    // If there is no click rule, or the click left some other value, the value is written
    // directly.
    if (g->cell(cell->row, cell->col) != value) g->setCell(cell->row, cell->col, value);
    return true;
}

WindowReference::WindowReference(model::Form& form, SafeWrites& safeWrites, EventPump& pump,
                                 const image::LayoutElements& elements)
    : form_(form),
      safeWrites_(safeWrites),
      timer_(pump.createTimer()),
      alive_(std::make_shared<bool>(true)) {
    // A tick first sets the interval to 0, which schedule reads as idle, and then compares.
    timer_->setOnTick([this] {
        timer_->setInterval(0);
        refresh();
    });
    // The form outlives this object: its observers hold only a weak token.
    std::weak_ptr<bool> token = alive_;
    auto watch = [this, token](model::Element* e) {
        e->observers().add([this, token] {
            if (!token.expired()) schedule();
        });
    };
    for (model::Element* e : elements.settings) watch(e);
    for (model::Grid* g : elements.grids) watch(g);
    // SafeWrites keeps one reference callback, so this replaces any set before; the destructor
    // clears it again.
    safeWrites_.setOnReferenceChanged([this] { schedule(); });
}

// Stops the timer and removes the callback before the members go; observers left on the form then
// find the token expired.
WindowReference::~WindowReference() {
    timer_->setInterval(0);
    safeWrites_.setOnReferenceChanged({});
}

// Only an idle timer is started, so a burst of edits keeps the first deadline instead of pushing
// it back each time.
void WindowReference::schedule() {
    dirty_ = true;
    if (timer_->interval() == 0) timer_->setInterval(kSettleMs);
}

// Device values win whenever they exist, even if a file was also opened.
WindowReference::Source WindowReference::source() const {
    if (safeWrites_.deviceValues()) return Source::Device;
    if (safeWrites_.fileValues()) return Source::File;
    return Source::None;
}

// Rebuilt only when dirty; the returned map stays as it is until the next rebuild clears it.
const std::map<QString, QString>& WindowReference::differences() {
    if (!dirty_) return differences_;
    dirty_ = false;
    differences_.clear();
    const auto& device = safeWrites_.deviceValues();
    const auto& reference = device ? device : safeWrites_.fileValues();
    if (reference)
        for (const SettingDifference& d : differencesFrom(form_, *reference))
            differences_.emplace(d.name, d.reference);
    return differences_;
}

void WindowReference::refresh() {
    dirty_ = true;
    differences();
    if (onChanged_) onChanged_();
}

QString WindowReference::note(const QString& setting) {
    const auto& d = differences();
    const auto it = d.find(setting);
    if (it == d.end()) return {};
    const QString where =
        source() == Source::Device ? QStringLiteral("в устройстве") : QStringLiteral("в файле");
    return QStringLiteral("изменено: %1 «%2»").arg(where, shownValue(form_, setting, it->second));
}

// settingPlace gives each differing setting's page; pages outside 0 to pages-1 are skipped, and a
// negative pages gives an empty vector.
std::vector<int> WindowReference::countsByPage(int pages) {
    std::vector<int> counts(std::size_t(std::max(pages, 0)), 0);
    for (const auto& [name, value] : differences()) {
        const int page = model::settingPlace(form_, name).page;
        if (page >= 0 && page < pages) ++counts[std::size_t(page)];
    }
    return counts;
}

bool WindowReference::takeBack(const QString& setting) {
    const auto& d = differences();
    const auto it = d.find(setting);
    if (it == d.end()) return false;
    // Copied before putValue, because refresh clears the map the iterator points into.
    const QString value = it->second;
    putValue(form_, setting, value);
    refresh();
    return true;
}

// Returns the size of the first snapshot, even if some values never settle within the three
// rounds.
int WindowReference::takeAllBack() {
    const std::map<QString, QString> all = differences();
    // A rule raised by one value may change another already put back (an output's mode and
    // its level at power-up): a few rounds settle them.
    for (int round = 0; round < 3 && !differences().empty(); ++round) {
        // The loop walks a copy, and setting dirty_ afterwards makes the next condition check
        // rebuild the differences from scratch, whether or not any observer fired.
        for (const auto& [name, value] : std::map<QString, QString>(differences()))
            putValue(form_, name, value);
        dirty_ = true;
    }
    refresh();
    return int(all.size());
}

}  // namespace zat::app
