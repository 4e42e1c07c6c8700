/*
 * Checks the helpers that turn two encoded images into the names of the settings they differ in,
 * and the helper that compares two lists of named setting values. The layout test walks every
 * field of imageLayout() against a fresh Form. The byte test flips chosen bits of one encoded
 * image and compares the names reported. The value test diffs two settingValues snapshots taken
 * around two edits. Every form is prepared with fl_m before it is encoded or snapshotted.
 */
#include "image_differences.h"

#include <gtest/gtest.h>

#include "form.h"
#include "image_encoder.h"
#include "image_layout.h"
#include "setting_values.h"

namespace zat::image {
namespace {

// The first field whose bits carry grid cells, and the first field of a text.
const Field& firstCellField() {
    // Returns the first bit-encoded field whose first two bits are both grid cells, so the byte
    // test can flip 0x01 and 0x03 in one byte and expect one and then two cell names.
    for (const Field& f : imageLayout())
        if (f.encoding == Encoding::Bits && f.bits[0].kind == Bit::Kind::Cell &&
            f.bits[1].kind == Bit::Kind::Cell)
            return f;
    // gtest reports an escaping exception as a failure of the calling test, so a layout without
    // such a field fails loudly instead of yielding a dangling reference.
    throw std::logic_error("no cell field");
}

// Matches by address: each TextRef is resolved against this form and must return the very same
// TextField object, so two texts that only hold equal content never match.
const Field& fieldOf(Form& form, const model::TextField& text) {
    for (const Field& f : imageLayout())
        for (const TextRef& t : f.texts)
            if (&t.of(form) == &text) return f;
    throw std::logic_error("no field");
}

// The layout names its settings without a window; every name must be the element the
// window's encoder and decoder reach through the same entry.
TEST(ImageLayoutNames, EveryEntryNamesTheElementItReaches) {
    Form form;
    int named = 0;
    for (const Field& f : imageLayout()) {
        SCOPED_TRACE(f.describe().toStdString());
        for (const Bit& bit : f.bits) {
            QString reached;
            // Each pointer that is set overwrites reached, so the last of check, list and grid
            // decides. A bit with none of them expects an empty name and is not counted.
            if (bit.check) reached = (form.*bit.check).fullName();
            if (bit.list) reached = (form.*bit.list).fullName();
            if (bit.grid) reached = cellName(form.*bit.grid, bit.row, bit.col);
            EXPECT_EQ(bit.name(), reached);
            if (!reached.isEmpty()) ++named;
        }
        for (const TextRef& t : f.texts) {
            EXPECT_EQ(t.name(), t.of(form).fullName());
            ++named;
        }
        if (f.list) {
            EXPECT_EQ(QString::fromUtf16(f.listName), (form.*f.list).fullName());
            ++named;
        }
    }
    // The lower bound catches a layout that lost most of its entries and would otherwise pass the
    // per-entry checks with little to check.
    EXPECT_GT(named, 300);
}

TEST(ImageDifferences, EachDifferingByteNamesTheSettingsItCarries) {
    Form form;
    form.fl_m();
    const QByteArray base = encodeImage(form);
    const Field& cells = firstCellField();
    const Bit& bit0 = cells.bits[0];
    const Bit& bit1 = cells.bits[1];
    const QString cell0 = cellName(form.*bit0.grid, bit0.row, bit0.col);
    const QString cell1 = cellName(form.*bit1.grid, bit1.row, bit1.col);
    // Offset of the field holding Text_short1; flipping 0x20 at name + 2 changes one byte inside
    // that text.
    const int name = fieldOf(form, form.Text_short1).offset;
    // Five bytes into the field of phone[1], so the two adjacent flipped bytes both fall in that
    // one text and must give a single name.
    const int phone = fieldOf(form, form.phone[1]).offset + 5;
    const int reserved = reservedRanges().front().first;

    const struct {
        const char* what;
        std::vector<std::pair<int, int>> xors;  // offset, bits flipped
        QStringList names;
    } cases[] = {
        {"nothing", {}, {}},
        {"one flag of a byte", {{cells.offset, 0x01}}, {cell0}},
        {"two flags of a byte", {{cells.offset, 0x03}}, {cell0, cell1}},
        {"a character of a name", {{name + 2, 0x20}}, {QStringLiteral("Text_short1")}},
        {"two bytes of one text, named once",
         {{phone, 0x01}, {phone + 1, 0x01}},
         {QStringLiteral("phone(1)")}},
        {"a reserved byte", {{reserved, 0xFF}}, {QStringLiteral("байт %1").arg(reserved)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray changed = base;
        // XOR flips exactly the listed bits, so every listed offset differs from base and the
        // count of differing bytes equals the number of entries.
        for (const auto& [offset, bits] : c.xors) changed[offset] = char(changed[offset] ^ bits);
        EXPECT_EQ(settingsAtDifferingBytes(base, changed), c.names);
        EXPECT_EQ(int(differingBytes(base, changed).size()), int(c.xors.size()));
    }
}

TEST(SettingValues, ChangesAreTheSettingsWhoseValuesDiffer) {
    Form form;
    form.fl_m();
    const std::vector<NamedValue> before = settingValues(form);
    form.Text_short3.setText(QStringLiteral("Gate"));
    form.Check_ring2.setValue(1 - form.Check_ring2.value());
    const std::vector<NamedValue> after = settingValues(form);

    const std::vector<SettingChange> changes = settingChanges(before, after);
    // ASSERT ends the test before changes[0] and changes[1] are read if the count is wrong.
    ASSERT_EQ(changes.size(), 2u);
    // Check_ring2 comes first although it was edited second, so the order comes from
    // settingChanges and not from the order of the edits.
    EXPECT_EQ(changes[0].name, QStringLiteral("Check_ring2"));
    EXPECT_EQ(changes[1].name, QStringLiteral("Text_short3"));
    EXPECT_EQ(changes[1].after, QStringLiteral("Gate"));
    // Identical snapshots must give no change at all.
    EXPECT_TRUE(settingChanges(after, after).empty());
}

}  // namespace
}  // namespace zat::image
