/*
 * Builds, once, the table of caption keys in the order the caption file is written, together with
 * two lookups used by the reader and the writer. The table holds the window title, five button or
 * check-box captions, the items of four lists, five label-grid rows, fifteen items of each
 * output-mode list and the rows of four grids. findCaptionKey maps a key's exact text to its entry
 * in that table, and fixedCaptionItem gives the item each touched list is left on.
 */
#include "caption_keys.h"

#include <QHash>

#include "output_mode_table.h"

namespace zat::files {
namespace {

using Target = CaptionKey::Target;

void addCaption(std::vector<CaptionKey>& keys, const QString& key, const QString& element) {
    keys.push_back({key, Target::Caption, element});
}

// "Form1.Combo_sms.Text0" .. "Form1.Combo_sms.Text<last>".
void addItems(std::vector<CaptionKey>& keys, const QString& list, int last, Target target) {
    // last is inclusive: 2 adds Text0, Text1 and Text2.
    for (int i = 0; i <= last; ++i)
        keys.push_back({QStringLiteral("Form1.%1.Text%2").arg(list).arg(i), target, list, i});
}

// "Form1.MSFlexGrid_pins.Row = 2" names the cell of that row in the given column.
void addRows(std::vector<CaptionKey>& keys, const QString& grid, int first, int last, int column) {
    // Each row of the range gets one key for the same column, so MSFlexGrid_pins rows 2 to 11 give
    // ten keys in column 1.
    for (int r = first; r <= last; ++r)
        keys.push_back({QStringLiteral("Form1.%1.Row = %2").arg(grid).arg(r), Target::GridCell,
                        grid, r, column});
}

std::vector<CaptionKey> buildKeys() {
    std::vector<CaptionKey> keys;
    // The title has no element name; apply and currentText use form.Caption directly.
    keys.push_back({QStringLiteral("Form1.Caption"), Target::WindowTitle, QString()});
    addCaption(keys, QStringLiteral("Form1.Cmd(0).Caption"), QStringLiteral("Cmd(0)"));
    addCaption(keys, QStringLiteral("Form1.Cmd_atd.Caption"), QStringLiteral("Cmd_atd"));
    addCaption(keys, QStringLiteral("Form1.Cmd_ath.Caption"), QStringLiteral("Cmd_ath"));
    addCaption(keys, QStringLiteral("Form1.Check_csd_mode.Caption"),
               QStringLiteral("Check_csd_mode"));
    // This one key has always been written without the window's name in front.
    addCaption(keys, QStringLiteral("Command_send_sms.Caption"),
               QStringLiteral("Command_send_sms"));
    addItems(keys, QStringLiteral("Combo_sms"), 2, Target::ListItem);
    addItems(keys, QStringLiteral("Combo_del_alarm"), 1, Target::ListItem);
    addItems(keys, QStringLiteral("Combo_del_oxrana"), 1, Target::ListItem);
    addItems(keys, QStringLiteral("Combo_mic"), 2, Target::ListItem);
    addRows(keys, QStringLiteral("MSFlexGrid_gprs_label"), 0, 4, 0);
    // Items 15 and 16 of the output lists have no key: they keep their built-in texts.
    for (int k = 1; k <= 3; ++k)
        addItems(keys, QStringLiteral("Combo_out%1").arg(k), 14, Target::OutputItem);
    // Counting up: 1 + 5 + 10 list items + 5 + 45 output items + 10 + 3 × 3 grid rows makes the 85
    // keys.
    addRows(keys, QStringLiteral("MSFlexGrid_pins"), 2, 11, 1);
    addRows(keys, QStringLiteral("MSFlexGrid_input_oxr"), 0, 2, 0);
    addRows(keys, QStringLiteral("MSFlexGrid_sms_oxr"), 0, 2, 0);
    addRows(keys, QStringLiteral("MSFlexGrid_dtmf_oxr"), 0, 2, 0);
    return keys;
}

}  // namespace

const std::vector<CaptionKey>& captionKeys() {
    // Built on first use; the vector never changes afterwards, which keeps the pointers stored by
    // findCaptionKey valid.
    static const std::vector<CaptionKey> keys = buildKeys();
    return keys;
}

const CaptionKey* findCaptionKey(const QString& key) {
    static const QHash<QString, const CaptionKey*> byKey = [] {
        QHash<QString, const CaptionKey*> h;
        for (const CaptionKey& k : captionKeys()) h.insert(k.key, &k);
        return h;
    }();
    // The match is exact and case-sensitive; any other text gives nullptr, and the reader skips
    // that line.
    return byKey.value(key, nullptr);
}

int fixedCaptionItem(const QString& listName) {
    static const QHash<QString, int> fixed = [] {
        QHash<QString, int> h = {
            {QStringLiteral("Combo_sms"), 0},
            {QStringLiteral("Combo_del_alarm"), 0},
            {QStringLiteral("Combo_del_oxrana"), 0},
            {QStringLiteral("Combo_mic"), 1},
        };
        // The output lists go back to their factory modes.
        for (int k = 1; k <= 3; ++k)
            h.insert(QStringLiteral("Combo_out%1").arg(k),
                     model::output_modes::kFactoryModes[std::size_t(k - 1)]);
        return h;
    }();
    // -1 tells selectFixedItem to leave the list alone.
    return fixed.value(listName, -1);
}

}  // namespace zat::files
