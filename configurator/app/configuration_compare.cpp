/*
 * Turns configurations from a window's form, a settings image or a configuration file into named
 * values, and compares two of them. Each difference gets the page and label where the installer
 * finds it, and the list is sorted by page, fields before grid cells, names in natural order.
 * Values are turned into the installer's words: marks, list items and quoted texts. takeValue goes
 * the other way: it puts one value into the form through the element's own setter, or through a
 * grid click, so the field's rules run.
 */
#include "configuration_compare.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "element_labels.h"
#include "form.h"
#include "gprs_file.h"
#include "image_layout.h"
#include "setting_table.h"
#include "settings.h"
#include "zat_error.h"

namespace zat::app {
namespace {

// Matches "name(row,col)": "MSFlexGrid_z_o(1,0)" captures the name, 1 and 0. The static compiles
// it once and every later call reuses it.
const QRegularExpression& cellPattern() {
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\((\\d+),(\\d+)\\)$"));
    return re;
}

// A grid cell's name, as opposed to an element array's ("phone(3)").
bool isCell(const model::Form& form, const QString& setting) {
    // A name of this shape that the form's registry knows is an element, not a grid cell.
    return cellPattern().match(setting).hasMatch() && !form.reg.find(setting);
}

// Names compared with their numbers as numbers: "Text_z(2)" before "Text_z(10)".
bool naturalLess(const QString& a, const QString& b) {
    // Walks both names together and compares a run of digits as one number. For "Text_z(2)" and
    // "Text_z(10)" the prefixes match, then 2 < 10 gives true. "07" and "7" count as equal, and
    // the walk goes on past them.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            const qulonglong na = a.mid(i, ei - i).toULongLong();
            const qulonglong nb = b.mid(j, ej - j).toULongLong();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // Once one name runs out, the one with fewer characters left is less. Equal names give false,
    // as std::stable_sort's strict order needs.
    return a.size() - i < b.size() - j;
}

bool pageOrderLess(const model::Form& names, const QString& x, int xPage, const QString& y,
                   int yPage) {
    // Page -1 (outside the pages) gets rank 1000, so it sorts after pages numbered below 1000.
    auto pageRank = [](int page) { return page < 0 ? 1000 : page; };
    if (xPage != yPage) return pageRank(xPage) < pageRank(yPage);
    const bool xc = isCell(names, x);
    const bool yc = isCell(names, y);
    // On the same page a field goes before a grid cell.
    if (xc != yc) return !xc;
    return naturalLess(x, y);
}

// A number the device keeps in one byte reads the same however it was typed: "+50" in the
// window is the 50 a file holds.
bool sameInTheImage(const QString& setting, const QString& a, const QString& b) {
    const model::settings::TextSetting* s = model::settings::findTextSetting(setting);
    using Kind = model::settings::ImageSlot::Kind;
    // Only Number and Temperature slots are compared as numbers. Any other setting keeps its
    // difference even when the texts differ only in form.
    if (!s || (s->slot.kind != Kind::Number && s->slot.kind != Kind::Temperature)) return false;
    bool okA = false;
    bool okB = false;
    // "+50" and "50" both parse to 50 and count as equal. If either value fails to parse, the
    // difference stays.
    const int x = a.toInt(&okA);
    const int y = b.toInt(&okB);
    return okA && okB && x == y;
}

}  // namespace

Configuration configurationOf(model::Form& form) {
    return image::settingValues(form);
}

std::optional<Configuration> configurationOfImage(const QByteArray& bytes) {
    // An image the decoder refuses gives no configuration instead of an exception.
    try {
        return image::Settings::fromImage(bytes).namedValues();
    } catch (const ZatError&) {
        return std::nullopt;
    }
}

Configuration configurationOfFile(const QString& path) {
    const std::optional<image::Settings> settings = files::readGprsFileSettings(path);
    // A file with no settings image line is a kBadData error naming the path.
    if (!settings)
        throw ZatError(errnum::kBadData,
                       QStringLiteral("В файле %1 нет строки с образом настроек").arg(path));
    return settings->namedValues();
}

namespace {
// The changes where the installer finds them, in page order.
std::vector<Difference> placed(const model::Form& names,
                               const std::vector<image::SettingChange>& changes) {
    std::vector<Difference> out;
    for (const image::SettingChange& c : changes) {
        const model::SettingPlace place = model::settingPlace(names, c.name);
        out.push_back({c.name, place.page, place.label, c.before, c.after});
    }
    // Stable, so settings of equal rank keep the order settingChanges gave them.
    std::stable_sort(out.begin(), out.end(), [&](const Difference& x, const Difference& y) {
        return pageOrderLess(names, x.setting, x.page, y.setting, y.page);
    });
    return out;
}
}  // namespace

std::vector<Difference> differences(const model::Form& names, const Configuration& a,
                                    const Configuration& b) {
    std::vector<image::SettingChange> changes;
    // Drops changes that differ only in how a number was typed.
    for (const image::SettingChange& c : image::settingChanges(a, b))
        if (!sameInTheImage(c.name, c.before, c.after)) changes.push_back(c);
    return placed(names, changes);
}

std::vector<Difference> differences(const model::Form& names, const image::Settings& a,
                                    const image::Settings& b) {
    // Typed values need no number filter; their changes are placed as they come.
    return placed(names, a.changesTo(b));
}

void sortInPageOrder(const model::Form& names, QStringList& settings) {
    std::vector<std::pair<QString, int>> placed;
    // The page is looked up once per name rather than on every comparison.
    for (const QString& s : settings) placed.emplace_back(s, model::settingPlace(names, s).page);
    std::stable_sort(placed.begin(), placed.end(), [&](const auto& x, const auto& y) {
        return pageOrderLess(names, x.first, x.second, y.first, y.second);
    });
    settings.clear();
    for (const auto& p : placed) settings << p.first;
}

QString shownValue(const model::Form& form, const QString& setting, const QString& value) {
    const model::Element* e = form.reg.find(setting);
    if (!e) {
        // A name that is neither an element nor a cell is shown as given. A cell shows "отмечено"
        // only for "v"; any other value shows as unmarked.
        if (!isCell(form, setting)) return value;
        return value == QStringLiteral("v") ? QStringLiteral("отмечено")
                                            : QStringLiteral("не отмечено");
    }
    switch (e->kind()) {
        case model::Kind::Check:
            // A check box value other than 1 or 0 (such as 2) reads as undetermined.
            return value == QStringLiteral("1")   ? QStringLiteral("отмечено")
                   : value == QStringLiteral("0") ? QStringLiteral("не отмечено")
                                                  : QStringLiteral("не определено");
        case model::Kind::List: {
            const QStringList& items = static_cast<const model::ListChoice*>(e)->items();
            const int i = value.toInt();
            // Tabs in an item become spaces. An index out of range, -1 included, reads as nothing
            // chosen.
            return i >= 0 && i < items.size() ? QString(items[i]).replace(u'\t', u' ')
                                              : QStringLiteral("ничего не выбрано");
        }
        default:
            return value;
    }
}

QString valueText(const model::Form& form, const QString& setting, const QString& value) {
    const QString words = shownValue(form, setting, value);
    const model::Element* e = form.reg.find(setting);
    // Check boxes, cells and unknown names stay unquoted. A list's "nothing chosen" stays unquoted
    // too, just below.
    if (!e || e->kind() == model::Kind::Check) return words;
    if (e->kind() == model::Kind::List) {
        const int i = value.toInt();
        if (i < 0 || i >= static_cast<const model::ListChoice*>(e)->items().size()) return words;
    }
    return QStringLiteral("«%1»").arg(words);
}

bool takeValue(model::Form& form, const QString& setting, const QString& value) {
    const image::LayoutElements elements = image::layoutElements(form);
    const QRegularExpressionMatch cell = cellPattern().match(setting);
    // The same cell test as isCell, kept here so the row and column captures can be used.
    if (cell.hasMatch() && !form.reg.find(setting)) {
        for (model::Grid* g : elements.grids) {
            if (g->name() != cell.captured(1)) continue;
            const int row = cell.captured(2).toInt();
            const int col = cell.captured(3).toInt();
            // Header rows and columns, cells outside the grid and a disabled grid take no value.
            if (row < g->fixedRows() || row >= g->rows() || col < g->fixedCols() ||
                col >= g->cols() || !g->enabled())
                return false;
            // A cell changes only by a click, which runs the grid's rule as in the window.
            if (g->cell(row, col) != value) g->click(row, col);
            // The grid's rule may set another mark than asked, so success is judged on the cell
            // afterwards.
            return g->cell(row, col) == value;
        }
        return false;
    }
    // Looks the setting up among the layout's elements by full name; a setting not there is
    // refused.
    for (model::Element* e : elements.settings) {
        if (e->fullName() != setting) continue;
        if (!e->enabled()) return false;
        bool ok = true;
        switch (e->kind()) {
            case model::Kind::Text: {
                auto& t = static_cast<model::TextField&>(*e);
                // The field's rules may change what was typed, so the result is compared with the
                // value.
                t.setText(value);
                return t.text() == value;
            }
            case model::Kind::Check: {
                const int v = value.toInt(&ok);
                // Only 0, 1 or 2 are accepted for a check box.
                if (!ok || v < 0 || v > 2) return false;
                auto& c = static_cast<model::CheckBox&>(*e);
                c.setValue(v);
                return c.value() == v;
            }
            case model::Kind::List: {
                auto& l = static_cast<model::ListChoice&>(*e);
                const int v = value.toInt(&ok);
                // -1 is allowed and means no item chosen.
                if (!ok || v < -1 || v >= l.listCount()) return false;
                l.setListIndex(v);
                return l.listIndex() == v;
            }
            default:
                return false;
        }
    }
    return false;
}

}  // namespace zat::app
