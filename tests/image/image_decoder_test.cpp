// The decoder: round trips into windows that held something else, the special bytes, the
// bounded searches, whole-image checks that change nothing on a bad image, and decoded
// values that later rules do not overwrite.
#include "image_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "image_encoder.h"
#include "image_layout.h"
#include "image_test_support.h"
#include "image_text.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using model::Form;
using namespace test;

using Configure = std::function<void(Form&)>;

std::unique_ptr<Form> formWith(const Configure& setup) {
    // Starts from the factory configuration and applies setup on top, so every configuration is a
    // change from factory.
    auto form = factoryForm();
    setup(*form);
    return form;
}

// The do-nothing setup keeps the factory configuration; A and B come from the test support.
const Configure kFactory = [](Form&) {};
const Configure kConfigA = setConfigurationA;
const Configure kConfigB = setConfigurationB;

TEST(ImageRoundTrip, TheTestConfigurationsMoveEverySettingOffItsFactoryValue) {
    const Settings factory = settingsOf(*factoryForm());
    const Settings a = settingsOf(*formWith(kConfigA));
    const Settings b = settingsOf(*formWith(kConfigB));
    // Group grid cells by grid: a grid has moved when any of its cells has.
    std::map<QString, bool> moved;
    for (const auto& [key, value] : factory) {
        // Each phone number and each Text_z name keeps its full key and counts on its own; any
        // other key is cut at '(' so all cells of one grid count as one setting.
        const QString setting = key.section(u'(', 0, 0) == "phone" || key.startsWith("Text_z(")
                                    ? key
                                    : key.section(u'(', 0, 0);
        // A setting counts as moved when A or B differs from factory in any of its keys.
        moved[setting] = moved[setting] || a.at(key) != value || b.at(key) != value;
    }
    moved.erase(QStringLiteral("Label8.BackColor"));  // the device's flag, not a setting
    // Every remaining setting must be moved by A or B, so the round trips below exercise each one.
    for (const auto& [setting, m] : moved) EXPECT_TRUE(m) << setting.toStdString();
}

TEST(ImageRoundTrip, DecodingAnEncodedImageGivesBackTheSettingsWhateverTheWindowHeld) {
    const struct {
        const char* name;
        Configure source;
        Configure target;
    } cases[] = {
        {"factory into A", kFactory, kConfigA}, {"factory into B", kFactory, kConfigB},
        {"A into factory", kConfigA, kFactory}, {"A into B", kConfigA, kConfigB},
        {"B into factory", kConfigB, kFactory}, {"B into A", kConfigB, kConfigA},
    };
    for (const auto& c : cases) {
        auto source = formWith(c.source);
        const Settings expected = settingsOf(*source);
        // fill_send_eeprom encodes into SEND_EEPROM and must leave the settings exactly as they
        // were.
        fill_send_eeprom(*source);
        EXPECT_EQ(settingsOf(*source), expected) << c.name << ": the encoder changed a setting";

        auto target = formWith(c.target);
        // The compact image is turned into the spaced form a device read leaves, then plot_eeprom
        // decodes it.
        target->Receive_EEPROM = spacedTextFromCompact(source->SEND_EEPROM);
        plot_eeprom(*target);
        // An empty differences string means every setting came back.
        EXPECT_EQ(differences(expected, settingsOf(*target)), QString()) << c.name;
        // And the window encodes to the same image again.
        EXPECT_EQ(encodeImage(*target), encodeImage(*source)) << c.name;
    }
}

TEST(ImageRoundTrip, WhatDoesNotComeBackAsItWas) {
    const struct {
        const char* what;
        Configure change;
        std::function<void(const Form&)> check;
    } cases[] = {
        {"short names come back filled with x",
         [](Form& f) {
             f.Text_z[2].setText("AB");
             f.Text_z[9].setText("");
         },
         [](const Form& f) {
             EXPECT_EQ(f.Text_z[2].text(), "ABxx");
             EXPECT_EQ(f.Text_z[9].text(), "xxxx");
         }},
        {"a code shorter than two comes back as 7q", [](Form& f) { f.Text_pin.setText("A"); },
         [](const Form& f) { EXPECT_EQ(f.Text_pin.text(), "7q"); }},
        {"a greyed check box comes back clear", [](Form& f) { f.Check_sms4.setValue(2); },
         [](const Form& f) { EXPECT_EQ(f.Check_sms4.value(), 0); }},
        {"a cell other than v comes back empty",
         [](Form& f) {
             f.MSFlexGrid_z_o.setCell(3, 3, "V");
             f.MSFlexGrid_sms_command.setCell(2, 0, "x");
         },
         [](const Form& f) {
             EXPECT_EQ(f.MSFlexGrid_z_o.cell(3, 3), "");
             EXPECT_EQ(f.MSFlexGrid_sms_command.cell(2, 0), "");
         }},
        {"no microphone gain comes back as the middle one",
         [](Form& f) { f.Combo_mic.setListIndex(-1); },
         [](const Form& f) { EXPECT_EQ(f.Combo_mic.listIndex(), 1); }},
        {"a temperature comes back without its plus", [](Form& f) { f.Text_Tmax.setText("+80"); },
         [](const Form& f) { EXPECT_EQ(f.Text_Tmax.text(), "80"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = formWith(c.change);
        // encodeImage and decodeImage skip the text forms and work on the bytes directly.
        const QByteArray image = encodeImage(*source);
        auto target = formWith(kConfigA);
        decodeImage(*target, image);
        c.check(*target);
    }
}

TEST(ImageDecoder, SpecialBytes) {
    // Each case gives a byte offset, the bytes put there and a check on the window. Tmin and Tds
    // are stored offset by 128 (0x00 gives -128, 0xFF gives 127, 0x80 gives 0), and arming hours
    // 25 and 255 mean off.
    const struct {
        const char* what;
        int offset;
        QByteArray patch;
        std::function<void(const Form&)> check;
    } cases[] = {
        {"byte 7 = 0x01: flags clear, label highlighted", 7, bytes({0x01}),
         [](const Form& f) {
             // Byte 7 at 0x01 and at 0xFF both highlight Label8, the device's flag; 0x01 clears
             // the six check boxes, 0xFF sets them all.
             EXPECT_EQ(f.Label8.backColour(), model::kSystemHighlight);
             for (const auto* c :
                  {&f.Check_invert_out2, &f.Check_csd_in, &f.Check_beep_bez_gsm,
                   &f.Check_invert_out3, &f.Check_only_al_beep, &f.Check_alarm_gprs})
                 EXPECT_EQ(c->value(), 0) << c->name().toStdString();
         }},
        {"byte 7 = 0xFF: every flag set", 7, bytes({0xFF}),
         [](const Form& f) {
             EXPECT_EQ(f.Label8.backColour(), model::kSystemHighlight);
             for (const auto* c :
                  {&f.Check_invert_out2, &f.Check_csd_in, &f.Check_beep_bez_gsm,
                   &f.Check_invert_out3, &f.Check_only_al_beep, &f.Check_alarm_gprs})
                 EXPECT_EQ(c->value(), 1) << c->name().toStdString();
         }},
        {"byte 7 = 0x00: button face", 7, bytes({0x00}),
         [](const Form& f) { EXPECT_EQ(f.Label8.backColour(), model::kSystemButtonFace); }},
        {"mic bits 3 and 4", 267, bytes({0x18}),
         [](const Form& f) { EXPECT_EQ(f.Combo_mic.listIndex(), 2); }},
        {"mic bit 3", 267, bytes({0x08}),
         [](const Form& f) { EXPECT_EQ(f.Combo_mic.listIndex(), 0); }},
        {"mic bit 4", 267, bytes({0x10}),
         [](const Form& f) { EXPECT_EQ(f.Combo_mic.listIndex(), 2); }},
        {"mic neither", 267, bytes({0xE7}),
         [](const Form& f) {
             // 0xE7 has bits 3 and 4 clear, so the gain falls back to item 1, while the other bits
             // of the same byte set both delays, both switches and the two temperature cells.
             EXPECT_EQ(f.Combo_mic.listIndex(), 1);
             EXPECT_EQ(f.Combo_del_alarm.listIndex(), 1);
             EXPECT_EQ(f.Combo_del_oxrana.listIndex(), 1);
             EXPECT_EQ(f.Check_beep_auto_off.value(), 1);
             EXPECT_EQ(f.Check_oxrana_gprs.value(), 1);
             EXPECT_EQ(f.MSFlexGrid_temperature.cell(1, 9), "v");
             EXPECT_EQ(f.MSFlexGrid_temperature.cell(2, 9), "v");
         }},
        {"short signal 0 keeps the list", 271, bytes({0}),
         [](const Form& f) { EXPECT_EQ(f.Combo_short_beep.listIndex(), 2); }},
        {"short signal 4 keeps the list", 271, bytes({4}),
         [](const Form& f) { EXPECT_EQ(f.Combo_short_beep.listIndex(), 2); }},
        {"short signal 1", 271, bytes({1}),
         [](const Form& f) { EXPECT_EQ(f.Combo_short_beep.listIndex(), 0); }},
        {"arming hour 25 is off", 366, bytes({25}),
         [](const Form& f) { EXPECT_EQ(f.Combo_auto_oxrana_on.listIndex(), 0); }},
        {"arming hour 24", 366, bytes({24}),
         [](const Form& f) { EXPECT_EQ(f.Combo_auto_oxrana_on.listIndex(), 24); }},
        {"disarming hour 255 is off", 370, bytes({255}),
         [](const Form& f) { EXPECT_EQ(f.Combo_auto_oxrana_off.listIndex(), 0); }},
        {"Tmin 0x00", 356, bytes({0x00}),
         [](const Form& f) { EXPECT_EQ(f.Text_Tmin.text(), "-128"); }},
        {"Tmin 0xFF", 356, bytes({0xFF}),
         [](const Form& f) { EXPECT_EQ(f.Text_Tmin.text(), "127"); }},
        {"Tds 0x80", 362, bytes({0x80}), [](const Form& f) { EXPECT_EQ(f.Text_Tds.text(), "0"); }},
        {"filter 0x14", 19, bytes({0x14}),
         [](const Form& f) { EXPECT_EQ(f.Text_f_1.text(), "20"); }},
        {"output 3 in mode 16", 344, bytes({16}),
         [](const Form& f) { EXPECT_EQ(f.Combo_out3.listIndex(), 16); }},
        {"GPRS byte drops bits 7 to 4", 363, bytes({0xF9}),
         [](const Form& f) {
             // 0xF9 keeps only 1001 in its low four bits once bits 7 to 4 are dropped, so two of
             // the four GPRS switches come out set and two clear.
             EXPECT_EQ(f.Check_gprs.value(), 1);
             EXPECT_EQ(f.Check_on_line.value(), 0);
             EXPECT_EQ(f.Check_gprs_balance.value(), 0);
             EXPECT_EQ(f.Check_gprs_clock.value(), 1);
         }},
    };
    // Every case patches the same factory image, so each check shows what that one byte did.
    const QByteArray factory = factoryImageFixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = formWith(kConfigA);  // short signal 0.45, label as built
        // Highlighted first, so the 0x00 case shows the decoder sets the button-face colour.
        form->Label8.setBackColour(model::kSystemHighlight);
        decodeImage(*form, patched(factory, c.offset, c.patch));
        c.check(*form);
    }
}

TEST(ImageDecoder, TextsAndDialRecords) {
    const struct {
        const char* what;
        int offset;
        QByteArray patch;
        // Picks the text control the case reads back, as a reference into the decoded form.
        std::function<const model::TextField&(const Form&)> field;
        QString expected;
    } cases[] = {
        {"owner 1 with separator and fill", 57, ascii("ATD+380672223344;,\0", 19),
         [](const Form& f) -> const model::TextField& { return f.phone[1]; }, "+380672223344"},
        {"owner 1 ended by CR", 57, ascii("ATD+380672223344;\r,", 19),
         [](const Form& f) -> const model::TextField& { return f.phone[1]; }, "+380672223344"},
        {"owner 2 filling the whole record", 76, ascii("ATD12345678901234;,"),
         [](const Form& f) -> const model::TextField& { return f.phone[2]; }, "12345678901234"},
        {"data owner", 209, ascii("ATD+380672223344,\0\0", 19),
         [](const Form& f) -> const model::TextField& { return f.phone[0]; }, "+380672223344"},
        {"data owner ended by CR", 209, ascii("ATD0501234567\r,\0\0\0\0", 19),
         [](const Form& f) -> const model::TextField& { return f.phone[0]; }, "0501234567"},
        {"data owner empty form", 209, ascii("ftd\r,", 5),
         [](const Form& f) -> const model::TextField& { return f.phone[0]; }, ""},
        {"a record not beginning with A", 95, ascii("BTD123;,\0", 9),
         [](const Form& f) -> const model::TextField& { return f.phone[3]; }, ""},
        {"empty short text", 768, ascii("\0", 1),
         [](const Form& f) -> const model::TextField& { return f.Text_short1; }, ""},
        {"short text 8 of 31 characters", 992, QByteArray(31, 'q') + QByteArray(1, '\0'),
         [](const Form& f) -> const model::TextField& { return f.Text_short8; }, QString(31, u'q')},
        {"topic with a comma", 384, ascii("a,b\0", 4),
         [](const Form& f) -> const model::TextField& { return f.Text_topic; }, "a,b"},
        {"server port", 505, ascii("8080,\0", 6),
         [](const Form& f) -> const model::TextField& { return f.Text_port; }, "8080"},
        {"e-mail service", 752, ascii("1010;\0", 6),
         [](const Form& f) -> const model::TextField& { return f.phone[9]; }, "1010"},
        {"conference number", 36, ascii("ATD7722;\r,\0", 10),
         [](const Form& f) -> const model::TextField& { return f.Text_charge1; }, "7722"},
        {"empty conference number", 36, ascii("ATD;\r,\0\0\0\0", 10),
         [](const Form& f) -> const model::TextField& { return f.Text_charge1; }, ""},
        {"empty balance request", 46, ascii("\"\r,\0\0\0\0\0\0\0\0", 11),
         [](const Form& f) -> const model::TextField& { return f.Text_charge2; }, ""},
        {"code", 249, ascii("AB"),
         [](const Form& f) -> const model::TextField& { return f.Text_pin; }, "AB"},
        {"name with fill", 276, ascii("ABxx"),
         [](const Form& f) -> const model::TextField& { return f.Text_z[1]; }, "ABxx"},
        // Searches stop at the end of their own slot or record.
        {"a slot without terminator is empty, not the next slot", 448, QByteArray(32, 'a'),
         [](const Form& f) -> const model::TextField& { return f.Text_apn_sim1; }, ""},
        {"the last slot without terminator is empty", 992, QByteArray(32, 'z'),
         [](const Form& f) -> const model::TextField& { return f.Text_short8; }, ""},
        {"a number without end ends with its record", 57, ascii("ATD5551") + QByteArray(12, '7'),
         [](const Form& f) -> const model::TextField& { return f.phone[1]; }, "55517777777777"},
        {"conference number without its ';' inside the fragment", 36, ascii("ATD12\0\0\0\0\0", 10),
         [](const Form& f) -> const model::TextField& { return f.Text_charge1; }, ""},
    };
    // Each case patches this base at its own offset and decodes into configuration A.
    QByteArray base = factoryImageFixture();
    // A carriage return and a ';' after the first records, where an unbounded search would
    // find them.
    base = patched(base, 76, ascii("ATD999;\r,"));
    // Record 2 at 76 directly follows owner 1 at 57 (19 bytes), and the balance request at 46
    // follows the conference number at 36 (10 bytes), so the cases at 57 and 36 show that their
    // searches stop at the end of their own record.
    base = patched(base, 46, ascii("1;2\"\r,"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = formWith(kConfigA);
        decodeImage(*form, patched(base, c.offset, c.patch));
        EXPECT_EQ(c.field(*form).text(), c.expected);
    }
}

TEST(ImageDecoder, SpacedTextWithTheRestOfTheReplyDecodesTheImageOnly) {
    auto source = formWith(kConfigB);
    const QByteArray image = encodeImage(*source);
    auto target = factoryForm();
    // The device reply goes on after the image: voltages, unused bytes, checksum, end marker.
    target->Receive_EEPROM = spacedText(image) + "7B 8C 00 00 3B 2C 0D 54 41 49 4C 01 02 03 ";
    // Only the first 1024 bytes of the spaced text are decoded; the rest of the reply is ignored.
    plot_eeprom(*target);
    EXPECT_EQ(differences(settingsOf(*source), settingsOf(*target)), QString());
}

TEST(ImageDecoder, ABadImageIsRefusedByByteAndChangesNothing) {
    const QString good = spacedText(factoryImageFixture());
    // Byte n's two digits start at character 12 + 3n: a 12-character reply head, then two digits
    // and a blank per byte.
    auto at = [&](int n) { return qsizetype(12 + 3 * n); };
    // Returns a copy of the good text with byte n's two digits replaced.
    auto digitsAt = [&](int n, const char* two) {
        QString t = good;
        t.replace(at(n), 2, QString::fromLatin1(two));
        return t;
    };
    // The full text is 12 + 3 × 1024 = 3084 characters: left(3083) loses only the last blank, and
    // left(3081) ends just before byte 1023's digits. Output 3 accepts mode 16, as SpecialBytes
    // shows, but outputs 1 and 2 do not, and mode 17 is refused for output 3.
    const struct {
        const char* what;
        QString text;
        const char* named;  // what the message must name
    } cases[] = {
        {"empty", QString(), "4C 4F 08 02"},
        {"no head", good.mid(12), "4C 4F 08 02"},
        {"head only", kReplyHead, "байт 0 "},
        {"cut in byte 700", good.left(at(700) + 1), "байт 700 "},
        {"last blank missing", good.left(3083), "1023"},
        {"one byte short", good.left(3081), "байт 1023 "},
        {"non-hex digit in byte 0", digitsAt(0, "G0"), "байт 0 "},
        {"non-hex digit in byte 342", digitsAt(342, "0x"), "байт 342 "},
        {"blank for a digit in byte 500", digitsAt(500, " 1"), "байт 500 "},
        {"non-hex digit in byte 1023", digitsAt(1023, "F?"), "байт 1023 "},
        {"output 1 in mode 16", digitsAt(342, "10"), "Combo_out1"},
        {"output 2 in mode 255", digitsAt(343, "FF"), "Combo_out2"},
        {"output 3 in mode 17", digitsAt(344, "11"), "Combo_out3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = formWith(kConfigB);
        form->Label8.setBackColour(model::kSystemHighlight);
        const Settings before = settingsOf(*form);
        form->Receive_EEPROM = c.text;
        // plot_eeprom must throw a ZatError with kBadData whose description names the byte or the
        // control concerned.
        try {
            plot_eeprom(*form);
            ADD_FAILURE() << "decoded";
        } catch (const ZatError& e) {
            EXPECT_EQ(e.number(), errnum::kBadData);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named)))
                << e.description().toStdString();
        }
        // Even for a flaw in byte 1023 or in a mode byte, the window ends exactly as before,
        // Label8 included.
        EXPECT_EQ(differences(before, settingsOf(*form)), QString());
    }
    // Lower-case digits are hex digits too.
    auto form = formWith(kConfigB);
    // good holds the factory image, so after lower-casing the digits, with the head put back as it
    // was, the window must hold factory settings.
    form->Receive_EEPROM = good.toLower().replace(0, 12, kReplyHead);
    plot_eeprom(*form);
    EXPECT_EQ(differences(settingsOf(*factoryForm()), settingsOf(*form)), QString());
}

TEST(ImageDecoder, AValueDecodedEarlierSurvivesTheRulesOfLaterValues) {
    // Output 2 in mode 2 and active from power-up; the window before held output 2 in mode
    // 0 and a different alarm cycle, so decoding changes the mode and the alarm-cycle switch.
    auto source = factoryForm();
    source->Combo_out2.setListIndex(2);
    source->Check_state_out2.setValue(1);
    source->Check_full_circle.setValue(0);
    source->Check_busy_on.setValue(1);
    const QByteArray image = encodeImage(*source);

    auto target = factoryForm();
    // Decoded into a factory window whose output 2 was in mode 0 and whose alarm-cycle switch
    // differs.
    decodeImage(*target, image);
    EXPECT_EQ(target->Combo_out2.listIndex(), 2);
    EXPECT_EQ(target->Check_state_out2.value(), 1);
    // The power-up level keeps its decoded value and stays enabled, although the mode changed in
    // the same decode.
    EXPECT_TRUE(target->Check_state_out2.enabled());

    // Whatever a later rule does to an earlier value: here the rule of the alarm-cycle switch
    // (byte 6) clears the outputs' levels at power-up (byte 2) and an input's main switch
    // (byte 0), and writes a filter that byte 19 brings afterwards anyway.
    auto hostile = formWith(kConfigA);
    hostile->Check_full_circle.setValue(1);
    // The rule runs when decoding moves Check_full_circle from 1 to the image's value, and
    // rewrites values that other bytes have already decoded.
    hostile->Check_full_circle.setRule([f = hostile.get()] {
        for (int k = 1; k <= 3; ++k) f->checkStateOut(k).setValue(0);
        f->Text_f_1.setText("99");
        f->MSFlexGrid_inputs_properties.setMarked(1, 0, false);
    });
    decodeImage(*hostile, image);
    // Despite the rule, every setting ends as in the source.
    EXPECT_EQ(differences(settingsOf(*source), settingsOf(*hostile)), QString());
}

TEST(ImageDecoder, TheImageDecidesTheLevelAtPowerUpWhateverModeTheWindowHeld) {
    // An image from elsewhere: output 1 in mode 0 with its power-up bit set. The window's
    // earlier mode must not decide whether the bit survives.
    const QByteArray image =
        patched(patched(factoryImageFixture(), 2, bytes({0x01})), 342, bytes({0}));
    // Previous modes 0, 1, 2 and 7 include the image's own mode as well as several others.
    for (int previousMode : {0, 1, 2, 7}) {
        auto form = factoryForm();
        form->Combo_out1.setListIndex(previousMode);
        decodeImage(*form, image);
        EXPECT_EQ(form->Combo_out1.listIndex(), 0) << previousMode;
        EXPECT_EQ(form->Check_state_out1.value(), 1) << previousMode;
        // Encoding the window again gives the patched image byte for byte, so the power-up bit is
        // neither dropped nor moved.
        EXPECT_EQ(encodeImage(*form), image) << previousMode;
    }
}

}  // namespace
}  // namespace zat::image
