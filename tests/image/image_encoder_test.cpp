// The encoder: the factory image byte for byte, single settings at their bytes and bits, the
// slots' edge cases, texts that never leave their slot, and refused settings.
#include "image_encoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "image_layout.h"
#include "image_test_support.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using model::Form;
using namespace test;

// Reads the hand-built fixture at offsets taken from the layout, not from the encoder, so a wrong
// fixture cannot pass the byte-for-byte test below by agreeing with a wrong encoder.
TEST(ImageFixture, FactoryFixtureHoldsTheFactorySettingsWhereTheLayoutPutsThem) {
    // The fixture was worked out by hand; these fields are read back from it independently.
    const QByteArray img = factoryImageFixture();
    ASSERT_EQ(img.size(), kImageSize);
    const struct {
        int offset;
        QByteArray expected;
        const char* what;
    } samples[] = {
        {0, bytes({0xFF}), "every input monitored"},
        {1, bytes({0x02}), "alarm tones only"},
        {3, bytes({0x04}), "input 3 triggers on ground"},
        {6, bytes({0xD5}), "full cycle; arming by call short, SMS; disarming SMS, long call"},
        {7, bytes({0x80}), "web server data on alarm"},
        {9, bytes({0xFF}), "call every owner"},
        {19, bytes({20, 20, 20, 20, 20, 20, 20, 20}), "filters 200 ms"},
        {28, bytes({0x04}), "input 3 arms"},
        {36, ascii("ATD433;\r,\0", 10), "conference number"},
        {46, ascii("*111#\"\r,\0\0\0", 11), "balance request"},
        {57, ascii("ftd;\r,\0\0\0\0\0\0\0\0\0\0\0\0\0", 19), "owner 1 empty"},
        {209, ascii("ftd\r,\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 19), "data owner empty"},
        {249, ascii("7q"), "command code"},
        {262, bytes({135, 60, 0, 0, 113, 0x07}), "13.5 V, 60 s, balance off, 11.3 V, flags"},
        {271, bytes({0x01}), "short signal 0.15 s"},
        {272, ascii("Zon1"), "name of input 1"},
        {312, ascii("Out3"), "name of output 3"},
        {324, bytes({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}), "call-back owners"},
        {342, bytes({1, 0, 5, 5, 5, 5}), "output modes and pulses"},
        {356, bytes({0x62, 0xD0, 0x0A, 0x85, 0xB2, 0x0A, 0x96}), "temperatures"},
        {363, bytes({0x03, 0x00, 0xFF}), "web server flags, stealth off, all owners"},
        {448, ascii("internet,"), "access point"},
        {505, ascii("80,\0", 4), "server port"},
        {752, ascii(";\0", 2), "no e-mail service"},
        {992, ascii("ZONA8\0", 6), "short text of input 8"},
    };
    // mid takes expected.size() bytes, so each sample checks exactly the bytes it lists. The
    // explicit lengths given to ascii cover embedded zero bytes, where a C string literal alone
    // would end.
    for (const auto& s : samples)
        EXPECT_EQ(img.mid(s.offset, s.expected.size()), s.expected) << s.what;
    // Ranges are inclusive, so the size is last - first + 1; a range from 10 to 12 is three zero
    // bytes.
    for (const ByteRange& r : reservedRanges())
        EXPECT_EQ(img.mid(r.first, r.last - r.first + 1), QByteArray(r.last - r.first + 1, '\0'))
            << "reserved " << r.first;
}

TEST(ImageEncoder, FactorySettingsGiveTheFactoryImageByteForByte) {
    const QByteArray golden = factoryImageFixture();
    ASSERT_EQ(golden.size(), kImageSize);
    auto form = factoryForm();
    const QByteArray image = encodeImage(*form);
    ASSERT_EQ(image.size(), kImageSize);
    // Comparing byte by byte as quint8 names the first differing offset and shows unsigned values,
    // instead of one opaque diff of two whole arrays.
    for (int n = 0; n < kImageSize; ++n)
        EXPECT_EQ(quint8(image[n]), quint8(golden[n])) << "byte " << n;

    // SEND_EEPROM holds the image as uppercase hex, two characters per byte, so its 2048
    // characters cover every byte of the image.
    fill_send_eeprom(*form);
    EXPECT_EQ(form->SEND_EEPROM, QString::fromLatin1(golden.toHex().toUpper()));
    EXPECT_EQ(form->SEND_EEPROM.size(), 2048);
    // Encoding again changes nothing: the factory names and code need no filling.
    EXPECT_EQ(encodeImage(*form), golden);
}

TEST(ImageEncoder, EachSettingLandsAtItsByteAndBit) {
    // One change from the factory settings, and the byte that shows it (factory value in
    // the comment).
    const struct {
        const char* what;
        std::function<void(Form&)> change;
        int offset;
        // The whole byte after the change, so the factory bits that share that byte are part of
        // the expected value.
        int expected;
    } cases[] = {
        {"input 5 main switch",
         [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(5, 0, false); }, 0, 0xEF},
        {"busy", [](Form& f) { f.Check_busy_on.setValue(1); }, 1, 0x12},
        {"bez_call", [](Form& f) { f.Check_bez_call.setValue(1); }, 1, 0x82},
        {"clock_off", [](Form& f) { f.Check_clock_off.setValue(1); }, 1, 0x22},
        {"start_sms", [](Form& f) { f.Check_start_sms.setValue(1); }, 1, 0x42},
        {"output 1 active at start", [](Form& f) { f.Check_state_out1.setValue(1); }, 2, 0x01},
        {"input 8 on ground", [](Form& f) { f.Check_zero8.setListIndex(1); }, 3, 0x84},
        {"input 2 short call",
         [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(2, 1, true); }, 5, 0x02},
        {"invert output 1", [](Form& f) { f.Check_invert_out1.setValue(1); }, 6, 0xD7},
        {"long arming call", [](Form& f) { f.Combo_oxr_on_long.setListIndex(1); }, 6, 0xDD},
        {"disarming by call", [](Form& f) { f.Check_oxr_of_call.setValue(1); }, 6, 0xF5},
        {"invert output 2", [](Form& f) { f.Check_invert_out2.setValue(1); }, 7, 0x82},
        {"incoming CSD", [](Form& f) { f.Check_csd_in.setValue(1); }, 7, 0x84},
        {"siren without GSM", [](Form& f) { f.Check_beep_bez_gsm.setValue(1); }, 7, 0x88},
        {"invert output 3", [](Form& f) { f.Check_invert_out3.setValue(1); }, 7, 0xA0},
        {"siren only on alarm", [](Form& f) { f.Check_only_al_beep.setValue(1); }, 7, 0xC0},
        {"SMS to owner 3", [](Form& f) { f.Check_sms3.setValue(1); }, 8, 0x04},
        {"no call to owner 7", [](Form& f) { f.Check_ring7.setValue(0); }, 9, 0xBF},
        {"full SMS to owner 2", [](Form& f) { f.Combo_sms2.setListIndex(0); }, 10, 0xFD},
        {"owner 2 not told of input 6", [](Form& f) { f.MSFlexGrid_z_o.setMarked(2, 5, false); },
         12, 0xDF},
        {"filter of input 8", [](Form& f) { f.Text_f_8.setText("255"); }, 26, 255},
        {"input 4 delayed", [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(4, 6, true); },
         29, 0x08},
        {"input 1 three short signals",
         [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(1, 8, true); }, 31, 0x01},
        {"input 8 checked on arming",
         [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(8, 11, true); }, 35, 0x80},
        {"periodic SMS", [](Form& f) { f.Text_status_timeout.setText("6"); }, 257, 6},
        {"GPRS period", [](Form& f) { f.Text_gprs_period.setText("3"); }, 258, 3},
        {"arming delay", [](Form& f) { f.Text_Len_Oxrana_delay.setText("45"); }, 259, 45},
        {"alarm delay", [](Form& f) { f.Text_Len_alarm_delay.setText("46"); }, 260, 46},
        {"balance threshold", [](Form& f) { f.Text_balance.setText("10"); }, 264, 10},
        {"input 2 one cycle",
         [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(2, 12, true); }, 265, 0x02},
        {"no e-mail on external T",
         [](Form& f) { f.MSFlexGrid_temperature.setMarked(2, 9, false); }, 267, 0x06},
        {"no e-mail on internal T",
         [](Form& f) { f.MSFlexGrid_temperature.setMarked(1, 9, false); }, 267, 0x05},
        {"arming delay in minutes", [](Form& f) { f.Combo_del_oxrana.setListIndex(1); }, 267, 0x27},
        {"siren switches off", [](Form& f) { f.Check_beep_auto_off.setValue(1); }, 267, 0x47},
        {"alarm delay in minutes", [](Form& f) { f.Combo_del_alarm.setListIndex(1); }, 267, 0x87},
        {"input 7 silent first cycle",
         [](Form& f) { f.MSFlexGrid_inputs_properties.setMarked(7, 13, true); }, 268, 0x40},
        {"owner 8 SMS on internal T",
         [](Form& f) { f.MSFlexGrid_temperature.setMarked(1, 8, true); }, 269, 0x81},
        {"owner 3 SMS on external T",
         [](Form& f) { f.MSFlexGrid_temperature.setMarked(2, 3, true); }, 270, 0x05},
        {"owner 5 conference", [](Form& f) { f.MSFlexGrid_owner_call.setMarked(5, 1, true); }, 321,
         0x10},
        {"owner 8 switches output", [](Form& f) { f.MSFlexGrid_owner_call.setMarked(8, 3, true); },
         323, 0x80},
        {"owner 2 calls owner 8 back",
         [](Form& f) { f.MSFlexGrid_call_to_owner.setMarked(2, 7, true); }, 325, 0x82},
        {"owner 8 tells owner 1 by SMS",
         [](Form& f) { f.MSFlexGrid_sms_to_owner.setMarked(8, 0, true); }, 339, 0x01},
        {"arming input SMS to owner 4",
         [](Form& f) { f.MSFlexGrid_input_oxr.setMarked(2, 4, true); }, 341, 0x08},
        {"pulse of output 2", [](Form& f) { f.Text_pusle_out2.setText("200"); }, 346, 200},
        {"DTMF arming SMS to owner 6", [](Form& f) { f.MSFlexGrid_dtmf_oxr.setMarked(2, 6, true); },
         352, 0x20},
        {"SMS arming call to owner 1", [](Form& f) { f.MSFlexGrid_sms_oxr.setMarked(1, 1, true); },
         353, 0x01},
        {"commands from owner 8", [](Form& f) { f.MSFlexGrid_sms_command.setMarked(7, 0, true); },
         355, 0x80},
        {"GPRS on", [](Form& f) { f.Check_gprs.setValue(1); }, 363, 0x0B},
        {"regular connection", [](Form& f) { f.Check_on_line.setValue(1); }, 363, 0x07},
        {"stealth hours", [](Form& f) { f.Text_power_save.setText("255"); }, 364, 255},
        {"owner 1 not voice", [](Form& f) { f.MSFlexGrid_active_unch.setMarked(0, 0, false); }, 365,
         0xFE},
        {"arm during 23 h", [](Form& f) { f.Combo_auto_oxrana_on.setListIndex(24); }, 366, 24},
        {"disarm during 0 h", [](Form& f) { f.Combo_auto_oxrana_off.setListIndex(1); }, 370, 1},
    };
    // The fixture is read once; each case below starts from a fresh factory form, so the changes
    // never pile up.
    const QByteArray factory = factoryImageFixture();
    for (const auto& c : cases) {
        auto form = factoryForm();
        c.change(*form);
        const QByteArray image = encodeImage(*form);
        EXPECT_EQ(quint8(image[c.offset]), c.expected) << c.what;
        // Nothing else moved.
        EXPECT_EQ(patched(image, c.offset, bytes({quint8(factory[c.offset])})), factory) << c.what;
    }
}

TEST(ImageEncoder, EdgeCasesOfTheEncodings) {
    const struct {
        const char* what;
        std::function<void(Form&)> change;
        int offset;
        // Only this slice is compared; bytes outside it are not checked in this test.
        QByteArray expected;
    } cases[] = {
        {"name of two letters", [](Form& f) { f.Text_z[3].setText("AB"); }, 284, ascii("ABxx")},
        {"empty name", [](Form& f) { f.Text_z[5].setText(""); }, 292, ascii("xxxx")},
        {"owner 2 with +", [](Form& f) { f.phone[2].setText("+380672223344"); }, 76,
         ascii("ATD+380672223344;,\0", 19)},
        {"data owner with +", [](Form& f) { f.phone[0].setText("+380672223344"); }, 209,
         ascii("ATD+380672223344,\0\0", 19)},
        {"owner 1 of 14 digits fills the record",
         [](Form& f) { f.phone[1].setText("12345678901234"); }, 57, ascii("ATD12345678901234;,")},
        {"data owner of 14 digits", [](Form& f) { f.phone[0].setText("12345678901234"); }, 209,
         ascii("ATD12345678901234,\0", 19)},
        {"empty owner 8", [](Form& f) { f.phone[8].setText(""); }, 190,
         ascii("ftd;\r,\0\0\0\0\0\0\0\0\0\0\0\0\0", 19)},
        {"e-mail service", [](Form& f) { f.phone[9].setText("+1010"); }, 752, ascii("+1010;\0", 7)},
        {"Tmin -30", [](Form& f) { f.Text_Tmin.setText("-30"); }, 356, bytes({0x62})},
        {"Tmin 0", [](Form& f) { f.Text_Tmin.setText("0"); }, 356, bytes({0x80})},
        {"Tmin -128", [](Form& f) { f.Text_Tmin.setText("-128"); }, 356, bytes({0x00})},
        {"Tmax +127", [](Form& f) { f.Text_Tmax.setText("+127"); }, 357, bytes({0xFF})},
        {"Tds without sign", [](Form& f) { f.Text_Tds.setText("22"); }, 362, bytes({0x96})},
        {"number with leading zero", [](Form& f) { f.Text_len_beep.setText("025"); }, 263,
         bytes({25})},
        {"short signal 0.30", [](Form& f) { f.Combo_short_beep.setListIndex(1); }, 271, bytes({2})},
        {"short signal 0.45", [](Form& f) { f.Combo_short_beep.setListIndex(2); }, 271, bytes({3})},
        {"short signal none", [](Form& f) { f.Combo_short_beep.setListIndex(-1); }, 271,
         bytes({0})},
        {"mic low", [](Form& f) { f.Combo_mic.setListIndex(0); }, 267, bytes({0x0F})},
        {"mic middle", [](Form& f) { f.Combo_mic.setListIndex(1); }, 267, bytes({0x07})},
        {"mic high", [](Form& f) { f.Combo_mic.setListIndex(2); }, 267, bytes({0x17})},
        {"mic none", [](Form& f) { f.Combo_mic.setListIndex(-1); }, 267, bytes({0x07})},
        {"empty conference number", [](Form& f) { f.Text_charge1.setText(""); }, 36,
         ascii("ATD;\r,\0\0\0\0*111#\"\r,", 18)},
        {"four-digit conference number", [](Form& f) { f.Text_charge1.setText("7722"); }, 36,
         ascii("ATD7722;\r,")},
        {"empty balance request", [](Form& f) { f.Text_charge2.setText(""); }, 46,
         ascii("\"\r,\0\0\0\0\0\0\0\0", 11)},
        {"eight-character balance request", [](Form& f) { f.Text_charge2.setText("*100#123"); }, 46,
         ascii("*100#123\"\r,")},
        {"code of two", [](Form& f) { f.Text_pin.setText("AB"); }, 249, ascii("AB")},
        {"greyed check box counts as clear", [](Form& f) { f.Check_ring1.setValue(2); }, 9,
         bytes({0xFE})},
        {"capital V is no mark", [](Form& f) { f.MSFlexGrid_z_o.setCell(1, 0, "V"); }, 11,
         bytes({0xFE})},
        {"v with a blank is no mark", [](Form& f) { f.MSFlexGrid_z_o.setCell(1, 7, "v "); }, 11,
         bytes({0x7F})},
        {"empty topic", [](Form& f) { f.Text_topic.setText(""); }, 384, QByteArray(32, '\0')},
        {"topic of 31 characters", [](Form& f) { f.Text_topic.setText(QString(31, u'T')); }, 384,
         QByteArray(31, 'T') + QByteArray(1, '\0')},
        {"short text of input 8 of 31", [](Form& f) { f.Text_short8.setText(QString(31, u's')); },
         992, QByteArray(31, 's') + QByteArray(1, '\0')},
        {"empty port", [](Form& f) { f.Text_port.setText(""); }, 505, ascii(",\0", 2)},
    };
    for (const auto& c : cases) {
        auto form = factoryForm();
        c.change(*form);
        // The slice starts at the case's offset and is as long as expected. The "empty conference
        // number" case therefore also reaches into the balance request that follows it.
        EXPECT_EQ(encodeImage(*form).mid(c.offset, c.expected.size()), c.expected) << c.what;
    }
}

// The encoder writes what it fills up back into the window. Short names are padded with x to four
// characters, and a code of fewer than two characters is replaced by 7q in both the image and the
// field.
TEST(ImageEncoder, ShortNamesAndCodeAreFilledUpInTheWindowToo) {
    auto form = factoryForm();
    form->Text_z[0].setText("Z");
    form->Text_z[5].setText("");
    form->Text_z[10].setText("OUT3");
    form->Text_pin.setText("A");
    const QByteArray image = encodeImage(*form);
    // Z becomes Zxxx, an empty name becomes xxxx, and a full four-character name is left as typed.
    EXPECT_EQ(form->Text_z[0].text(), "Zxxx");
    EXPECT_EQ(form->Text_z[5].text(), "xxxx");
    EXPECT_EQ(form->Text_z[10].text(), "OUT3");
    EXPECT_EQ(form->Text_pin.text(), "7q");
    // Input 1's name starts at 272 and names take four bytes each, so input 6 (Text_z[5]) is at
    // 292 and Text_z[10] is at 312.
    EXPECT_EQ(image.mid(272, 4), "Zxxx");
    EXPECT_EQ(image.mid(292, 4), "xxxx");
    EXPECT_EQ(image.mid(312, 4), "OUT3");
    EXPECT_EQ(image.mid(249, 2), "7q");

    // The returned image is ignored; only the write-back of the empty code is checked.
    form->Text_pin.setText("");
    encodeImage(*form);
    EXPECT_EQ(form->Text_pin.text(), "7q");
}

TEST(ImageEncoder, NoTextRunsOutOfItsSlotWhateverItsFieldHolds) {
    // Without their rules the fields can hold anything; the encoder still cuts every text to
    // its slot, so the bytes outside the slot stay as in the factory image.
    const struct {
        const char* what;
        std::function<model::TextField&(Form&)> field;
        int first, last;  // the slot's bytes
        QByteArray tail;  // the slot's last bytes after the cut
    } cases[] = {
        {"access point", [](Form& f) -> model::TextField& { return f.Text_apn_sim1; }, 448, 479,
         ascii("aa,")},
        {"server address", [](Form& f) -> model::TextField& { return f.Text_ip; }, 480, 504,
         ascii("aa,")},
        {"server port", [](Form& f) -> model::TextField& { return f.Text_port; }, 505, 751,
         ascii("aa,")},
        {"topic", [](Form& f) -> model::TextField& { return f.Text_topic; }, 384, 415,
         ascii("aa\0", 3)},
        {"short text 8", [](Form& f) -> model::TextField& { return f.Text_short8; }, 992, 1023,
         ascii("aa\0", 3)},
        {"e-mail service", [](Form& f) -> model::TextField& { return f.phone[9]; }, 752, 767,
         ascii("aa;")},
        {"owner 1", [](Form& f) -> model::TextField& { return f.phone[1]; }, 57, 75, ascii("aa;,")},
        {"data owner", [](Form& f) -> model::TextField& { return f.phone[0]; }, 209, 227,
         ascii("aa,")},
        {"conference number", [](Form& f) -> model::TextField& { return f.Text_charge1; }, 36, 45,
         ascii("aa;\r,")},
        {"balance request", [](Form& f) -> model::TextField& { return f.Text_charge2; }, 46, 56,
         ascii("aa\"\r,")},
    };
    const QByteArray factory = factoryImageFixture();
    for (const auto& c : cases) {
        auto form = factoryForm();
        model::TextField& field = c.field(*form);
        // Clearing the rule lets the field hold text its rule would refuse, so the encoder's own
        // cut is what keeps the text inside its slot.
        field.setRule({});
        // 400 characters are more than any slot here; the largest, the server port from 505 to
        // 751, has 247 bytes.
        field.setText(QString(400, u'a'));
        const QByteArray image = encodeImage(*form);
        ASSERT_EQ(image.size(), kImageSize) << c.what;
        // Inclusive size; the access point's 448 to 479 is 32 bytes.
        const int size = c.last - c.first + 1;
        // The bytes before and after the slot must equal the factory image, so no overflow reached
        // a neighbour.
        EXPECT_EQ(image.left(c.first), factory.left(c.first)) << c.what;
        EXPECT_EQ(image.mid(c.last + 1), factory.mid(c.last + 1)) << c.what;
        // The slot must end with its terminator after the cut text, for example "aa," for the
        // access point, so the cut leaves room for the separator.
        EXPECT_EQ(image.mid(c.first, size).right(c.tail.size()), c.tail) << c.what;
    }
}

TEST(ImageEncoder, ASettingThatCannotBeEncodedIsNamedAndStopsTheImage) {
    const struct {
        const char* field;
        std::function<void(Form&)> spoil;
        // For Text_f_3 this is 19, where the filter bytes begin, so the whole field holding the
        // failing text stays zero and not only its own byte.
        int stopsAt;  // the first byte that stays 0x00 in SEND_EEPROM
    } cases[] = {
        {"Text_f_3",
         [](Form& f) {
             // With the rule cleared, the empty text reaches the encoder, which has no number to
             // encode.
             f.Text_f_3.setRule({});
             f.Text_f_3.setText("");
         },
         19},
        {"Text_balance",
         [](Form& f) {
             f.Text_balance.setRule({});
             // 256 does not fit in one byte.
             f.Text_balance.setText("256");
         },
         264},
        {"Text_lev_low_batt",
         [](Form& f) {
             f.Text_lev_low_batt.setRule({});
             // A negative value for a byte that holds no sign.
             f.Text_lev_low_batt.setText("-1");
         },
         266},
        {"Text_Tmin",
         [](Form& f) {
             f.Text_Tmin.setRule({});
             // A sign with no digits after it.
             f.Text_Tmin.setText("-");
         },
         356},
        {"Text_DS_Tmax",
         [](Form& f) {
             f.Text_DS_Tmax.setRule({});
             // One past the +127 that the edge-case table encodes as 0xFF.
             f.Text_DS_Tmax.setText("128");
         },
         360},
        {"Text_DS_Tfiltr",
         [](Form& f) {
             f.Text_DS_Tfiltr.setRule({});
             // A blank inside the digits.
             f.Text_DS_Tfiltr.setText("1 0");
         },
         361},
        {"Combo_out2", [](Form& f) { f.Combo_out2.setListIndex(-1); }, 343},
        {"Combo_auto_oxrana_off", [](Form& f) { f.Combo_auto_oxrana_off.setListIndex(-1); }, 370},
    };
    const QByteArray factory = factoryImageFixture();
    for (const auto& c : cases) {
        auto form = factoryForm();
        // Used as a probe: the name becomes Zxxx only if the encoder reaches input 2's name before
        // it fails.
        form->Text_z[1].setText("Z");  // filled up only when the encoder gets that far
        c.spoil(*form);
        // fill_send_eeprom must throw; reaching ADD_FAILURE means the spoiled value was accepted.
        try {
            fill_send_eeprom(*form);
            ADD_FAILURE() << c.field << " was encoded";
        } catch (const ZatError& e) {
            // The error names the failing field, so the window can point the user to it.
            EXPECT_EQ(e.number(), errnum::kBadData);
            EXPECT_TRUE(e.description().contains(QLatin1String(c.field)))
                << e.description().toStdString();
        }
        // Even after the throw, SEND_EEPROM has its full length, with zeros from the failing field
        // onward.
        ASSERT_EQ(form->SEND_EEPROM.size(), 2048) << c.field;
        const QByteArray partial = QByteArray::fromHex(form->SEND_EEPROM.toLatin1());
        // For Text_balance this is every byte from 264 to the end of the image.
        EXPECT_EQ(partial.mid(c.stopsAt), QByteArray(kImageSize - c.stopsAt, '\0')) << c.field;
        // Bytes before the field are as built (byte 273 holds the filled-up name).
        const QByteArray before = patched(factory, 276, ascii("Zxxx")).left(c.stopsAt);
        EXPECT_EQ(partial.left(c.stopsAt), before) << c.field;
        // Text_balance stops at 264, before the names, so the window keeps Z; Text_Tmin stops at
        // 356, after them, so it shows Zxxx.
        EXPECT_EQ(form->Text_z[1].text(), c.stopsAt > 272 ? "Zxxx" : "Z") << c.field;
    }
}

}  // namespace
}  // namespace zat::image
