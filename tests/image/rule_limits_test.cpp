// Every text rule's limit is the room its place in the settings image leaves: a text the
// window accepts is never cut by the encoder, and a full slot read from a device survives
// the rule. The limits are written once in the rules; this ties each one to its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "field_rules.h"
#include "image_layout.h"
#include "image_test_support.h"

namespace zat::image {
namespace {

bool holdsText(Encoding e) {
    switch (e) {
        case Encoding::TextSlot:
        case Encoding::AtFragment:
        case Encoding::DialRecord:
        case Encoding::CodePair:
        case Encoding::Names:
            return true;
        default:
            return false;
    }
}

// Characters one text of the field can have in the image.
int roomPerText(const Field& f) {
    return f.encoding == Encoding::Names ? f.capacity() / int(f.texts.size()) : f.capacity();
}

// The longest run of digits (a character every text rule accepts) the field keeps, between
// 0 and `upTo` + 1.
int longestKept(model::TextField& field, int upTo) {
    int kept = 0;
    for (int n = 1; n <= upTo + 1; ++n) {
        field.setText(QString(n, u'1'));
        if (field.text() == QString(n, u'1')) kept = n;
    }
    return kept;
}

TEST(RuleLimits, EveryTextRuleKeepsExactlyWhatItsSlotHolds) {
    auto form = test::factoryForm();
    // One rule serves every phone number; it keeps to the smallest of their places.
    int phoneRoom = INT_MAX;
    for (const Field& f : imageLayout())
        for (const TextRef& t : f.texts)
            if (holdsText(f.encoding) && t.array == TextRef::Array::Phone)
                phoneRoom = std::min(phoneRoom, roomPerText(f));
    ASSERT_LT(phoneRoom, INT_MAX);
    EXPECT_EQ(phoneRoom, model::rules::kPhoneMax);

    int checked = 0;
    for (const Field& f : imageLayout()) {
        if (!holdsText(f.encoding)) continue;
        for (const TextRef& t : f.texts) {
            model::TextField& field = t.of(*form);
            const int room = t.array == TextRef::Array::Phone ? phoneRoom : roomPerText(f);
            EXPECT_EQ(longestKept(field, room), room) << f.describe().toStdString();
            ++checked;
        }
    }
    // 14 text slots, 2 AT-command pieces, 9 dial records, the command code, 11 names.
    EXPECT_EQ(checked, 14 + 2 + 9 + 1 + 11);
}

}  // namespace
}  // namespace zat::image
