#include "configuration_parameters.h"

#include <QRegularExpression>
#include <algorithm>

#include "cli_command.h"
#include "element_labels.h"
#include "form.h"
#include "image_layout.h"
#include "setting_values.h"

namespace zat::cli {
namespace {

using model::Element;
using model::Form;
using model::Grid;
using model::Kind;
using Parameters = image::LayoutElements;

Parameters parametersOf(Form& form) {
    return image::layoutElements(form);
}

void requireEnabled(const Element& e) {
    if (!e.enabled())
        throw CommandError(
            QStringLiteral("%1 is disabled in the window as the configuration stands; "
                           "change first the setting that enables it")
                .arg(e.fullName()));
}

// Accepts only text that QString::toInt parses, within first..last inclusive. For example, "2"
// given to a check box (range 0..1) throws an error that names the element.
int numberIn(const QString& name, const QString& value, int first, int last) {
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < first || n > last)
        throw CommandError(QStringLiteral("%1 takes a number from %2 to %3, not \"%4\"")
                               .arg(name)
                               .arg(first)
                               .arg(last)
                               .arg(value));
    return n;
}

void setValue(Element& e, const QString& value) {
    requireEnabled(e);
    switch (e.kind()) {
        case Kind::Text:
            static_cast<model::TextField&>(e).setText(value);
            return;
        case Kind::Check:
            static_cast<model::CheckBox&>(e).setValue(numberIn(e.fullName(), value, 0, 1));
            return;
        case Kind::List: {
            auto& list = static_cast<model::ListChoice&>(e);
            // A list with 4 entries takes 0..3. A list with no entries gives the range 0..-1, so
            // it refuses every value.
            list.setListIndex(numberIn(e.fullName(), value, 0, list.listCount() - 1));
            return;
        }
        default:
            throw CommandError(QStringLiteral("%1 cannot be set").arg(e.fullName()));
    }
}

void click(Form& form, const QString& target) {
    // The name must be word characters, followed by two decimal numbers with no spaces. "G(1, 2)"
    // fails the match and is reported as a usage error.
    static const QRegularExpression kCell(QStringLiteral("^(\\w+)\\((\\d+),(\\d+)\\)$"));
    const QRegularExpressionMatch m = kCell.match(target);
    if (!m.hasMatch())
        throw UsageError(QStringLiteral("\"click:%1\" is not click:GRID(row,col)").arg(target));
    const Parameters p = parametersOf(form);
    const auto grid = std::find_if(p.grids.begin(), p.grids.end(),
                                   [&](Grid* g) { return g->name() == m.captured(1); });
    if (grid == p.grids.end())
        throw CommandError(
            QStringLiteral("%1 is not a grid of the configuration").arg(m.captured(1)));
    Grid& g = **grid;
    const int row = m.captured(2).toInt();
    const int col = m.captured(3).toInt();
    // Only data cells can be clicked. With 1 fixed row and 5 rows, the valid rows are 1..4.
    if (row < g.fixedRows() || row >= g.rows() || col < g.fixedCols() || col >= g.cols())
        throw CommandError(QStringLiteral("%1 has data cells in rows %2 to %3, columns %4 to %5")
                               .arg(g.name())
                               .arg(g.fixedRows())
                               .arg(g.rows() - 1)
                               .arg(g.fixedCols())
                               .arg(g.cols() - 1));
    // The cell range is checked before the enabled state, so a wrong cell is reported even on a
    // disabled grid.
    requireEnabled(g);
    g.click(row, col);
}

}  // namespace

std::vector<NamedValue> configurationValues(Form& form) {
    std::vector<NamedValue> values = image::settingValues(form);
    // Appended after the settings, so Label_version is always the last pair.
    values.emplace_back(QStringLiteral("Label_version"), form.Label_version.caption());
    return values;
}

void applyEdit(Form& form, const QString& edit) {
    static const QString kClick = QStringLiteral("click:");
    // Click edits are recognised by their prefix before any '=' is looked for.
    if (edit.startsWith(kClick)) return click(form, edit.mid(kClick.size()));

    const qsizetype eq = edit.indexOf(u'=');
    // eq <= 0 refuses both a missing '=' and an empty name, as in "=5".
    if (eq <= 0)
        throw UsageError(
            QStringLiteral("\"%1\" is neither NAME=VALUE nor click:GRID(row,col)").arg(edit));
    const QString name = edit.left(eq);
    // Only the value is unescaped; the name is compared literally with fullName().
    const QString value = unescapeValue(edit.mid(eq + 1));

    const Parameters p = parametersOf(form);
    for (Element* e : p.settings)
        if (e->fullName() == name) return setValue(*e, value);
    // A name like "G(1,2)" that matches no setting but starts with a grid's name and "(" is
    // steered to the click form.
    for (Grid* g : p.grids)
        if (name.startsWith(g->name() + u'('))
            throw CommandError(
                QStringLiteral("grid cells change only by a click, as in the window: click:%1")
                    .arg(name));
    if (name == QStringLiteral("Label_version"))
        throw CommandError(QStringLiteral("Label_version comes from the device and is not edited"));
    throw CommandError(QStringLiteral("%1 is not a setting of the configuration").arg(name));
}

std::optional<Correction> correctionOf(Form& form, const QString& edit) {
    const qsizetype eq = edit.indexOf(u'=');
    if (edit.startsWith(QStringLiteral("click:")) || eq <= 0) return std::nullopt;
    const QString name = edit.left(eq);
    const QString asked = unescapeValue(edit.mid(eq + 1));
    for (Element* e : parametersOf(form).settings) {
        if (e->fullName() != name) continue;
        QString now;
        // Reads the value the same way configurationValues lists it. If the name is absent there,
        // now stays empty.
        for (const auto& [n, v] : image::settingValues(form))
            if (n == name) now = v;
        if (now == asked) return std::nullopt;
        // Non-text values are compared as integers, so asked "01" and kept "1" both give 1 and
        // count as no correction.
        if (e->kind() != Kind::Text && asked.toInt() == now.toInt()) return std::nullopt;
        return Correction{name, model::describeSetting(form, name), asked, now};
    }
    return std::nullopt;
}

QString escapeValue(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 32 || c.unicode() == 127)
            out += QStringLiteral("\\x") +
                   QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash that is the last character is kept as it is.
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == u'\\') {
            out += u'\\';
            ++i;
        } else if (text[i + 1] == u'x' && i + 3 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 2).toUShort(&ok, 16);
            if (!ok) throw CommandError(QStringLiteral("bad escape in \"%1\"").arg(text));
            out += QChar(code);
            // Together with the loop's ++i, this skips all four characters of the escape.
            i += 3;
        } else {
            throw CommandError(
                QStringLiteral("bad escape in \"%1\" (write \\\\ for a backslash)").arg(text));
        }
    }
    return out;
}

}  // namespace zat::cli
