/*
 * Tests the caption file that relabels the window. At start-up, readCaptionFileAtStartUp either
 * applies an existing file or shows one error box and writes the built-in captions, which are
 * compared byte for byte with a golden file. applyCaptionText parses key–TAB–text lines straight
 * from a string, and captionFileBytes writes the file from the form; both use the one key table
 * from captionKeys. Each test gets a fresh temporary folder, Form and ScriptedDialogs from the
 * fixture, so files and recorded boxes never carry over between tests. startUpFailed covers the
 * other start-up failures.
 */
#include "caption_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "caption_keys.h"
#include "caption_start_up.h"
#include "cp1251.h"
#include "form.h"
#include "scripted_dialogs.h"
#include "zat_error.h"

namespace zat::files {
namespace {

using model::Form;
using test::ScriptedDialogs;

// Golden copy of the file the writer must produce for the factory configuration; its folder comes
// from the build through ZAT_TEST_DATA_DIR.
const QString kGolden = QStringLiteral(ZAT_TEST_DATA_DIR "/files/e_c_2i0_built_in.txt");

// Gives an empty array when the file cannot be opened, so a missing file simply compares unequal
// to any non-empty expectation.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A failed ASSERT_TRUE only returns from this void helper; the calling test goes on and shows the
// failure later as a wrong outcome.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The built-in file with extra lines after it, as an installer's editor would leave it.
QByteArray goldenWith(const QString& extraLines) {
    // The extra lines are encoded in Windows-1251 like the golden bytes, so the file keeps one
    // encoding. They come after the built-in lines, so any key they repeat overrides its built-in
    // text.
    return readBytes(kGolden) + cp1251::encode(extraLines);
}

// Each test gets its own temporary folder, deleted with the fixture, plus a fresh window model and
// dialogs that record every box shown.
class CaptionFileTest : public ::testing::Test {
  protected:
    // Full path of the caption file inside this test's temporary folder, built by the same
    // function the code under test uses.
    QString path() const { return captionFilePath(dir.path()); }

    QTemporaryDir dir;
    Form form;
    ScriptedDialogs dialogs;
};

TEST_F(CaptionFileTest, FirstStartShowsTheErrorOnceAndWritesTheBuiltInCaptions) {
    form.Command_flat_Click();  // as at start-up: the factory configuration is in place
    // The fresh folder holds no file, so the outcome must be Created rather than Applied.
    ASSERT_EQ(readCaptionFileAtStartUp(form, dialogs, dir.path()), CaptionFileOutcome::Created);

    // Exactly one box: the missing file is reported once, and writing the new file adds no box.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#53"));
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Critical);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(kCaptionFileName));
    // Byte for byte: header, 85 key lines, Windows-1251, CR LF after every line.
    EXPECT_EQ(readBytes(path()), readBytes(kGolden));
    // The writer leaves every list it read on its fixed item.
    EXPECT_EQ(form.Combo_sms.listIndex(), 0);
    // These fixed items are the same ones applyCaptionText selects after replacing a list item, as
    // the tests below check list by list.
    EXPECT_EQ(form.Combo_mic.listIndex(), 1);
    EXPECT_EQ(form.Combo_out1.listIndex(), 1);
    EXPECT_EQ(form.Combo_out2.listIndex(), 0);
    EXPECT_EQ(form.Combo_out3.listIndex(), 5);

    // A second start-up in a new window finds the file just written, applies it without any box
    // and ends with the same captions and list items.
    Form next;
    ScriptedDialogs nextDialogs;
    EXPECT_EQ(readCaptionFileAtStartUp(next, nextDialogs, dir.path()), CaptionFileOutcome::Applied);
    EXPECT_TRUE(nextDialogs.shown().empty());
    EXPECT_EQ(next.Caption, form.Caption);
    EXPECT_EQ(next.Combo_out3.items(), form.Combo_out3.items());
    EXPECT_EQ(readBytes(path()), readBytes(kGolden));  // reading never rewrites it
}

TEST_F(CaptionFileTest, LinesOfTheFileRelabelTheWindow) {
    struct Case {
        const char* what;
        QString lines;
        std::function<void(Form&)> check;
    };
    // Each case appends its lines after the built-in ones and checks only what they should change;
    // the check is a callback so each case can look at a different control.
    const Case cases[] = {
        {"new title", QStringLiteral("Form1.Caption\tМой конфигуратор\r\n"),
         [](Form& f) { EXPECT_EQ(f.Caption, QStringLiteral("Мой конфигуратор")); }},
        {"empty text empties the caption", QStringLiteral("Form1.Cmd(0).Caption\t\r\n"),
         [](Form& f) { EXPECT_EQ(f.Cmd[0].caption(), QString()); }},
        {"further TABs and blanks belong to the text",
         QStringLiteral("Form1.Cmd_atd.Caption\t a\tb  \r\n"),
         [](Form& f) { EXPECT_EQ(f.Cmd_atd.caption(), QStringLiteral(" a\tb  ")); }},
        {"key without the window's name", QStringLiteral("Command_send_sms.Caption\tSMS!\r\n"),
         [](Form& f) { EXPECT_EQ(f.Command_send_sms.caption(), QStringLiteral("SMS!")); }},
        {"wrong letter case and a window name in front are not keys",
         QStringLiteral(
             "form1.Caption\tx\r\nForm1.caption\tx\r\nForm1.Command_send_sms.Caption\tx\r\n"
             "Form1.Combo_out1.Text15\tx\r\n"),
         [](Form& f) {
             // None of the four lines is a key: letter case must match, Command_send_sms's key has
             // no Form1 prefix, and Combo_out1 has no Text15 key, so each caption keeps its
             // built-in text.
             EXPECT_EQ(f.Caption, QStringLiteral("Конфигуратор  ver.2 i 0. от 22.08.2013"));
             EXPECT_EQ(f.Command_send_sms.caption(), QStringLiteral("Отослать СМС -->"));
             EXPECT_EQ(f.Combo_out1.items().value(15),
                       QStringLiteral("выдает сигнал \"минус\" при голосовом соединении"));
         }},
        {"a later line of the same key wins",
         QStringLiteral("Form1.Cmd_ath.Caption\tone\r\nForm1.Cmd_ath.Caption\ttwo\r\n"),
         [](Form& f) { EXPECT_EQ(f.Cmd_ath.caption(), QStringLiteral("two")); }},
        {"grid keys name a row; the column is fixed per grid",
         QStringLiteral("Form1.MSFlexGrid_pins.Row = 11\tpower\r\n"
                        "Form1.MSFlexGrid_sms_oxr.Row = 2\tsms\r\n"
                        "Form1.MSFlexGrid_gprs_label.Row = 4\textra\n"),
         [](Form& f) {
             // The number after "Row = " picks the row, and each grid writes to its own fixed
             // column: column 1 for the pins grid, column 0 for the others; the row's other cells
             // stay as built.
             EXPECT_EQ(f.MSFlexGrid_pins.cell(11, 1), QStringLiteral("power"));
             EXPECT_EQ(f.MSFlexGrid_pins.cell(11, 0), QStringLiteral("1"));
             EXPECT_EQ(f.MSFlexGrid_sms_oxr.cell(2, 0), QStringLiteral("sms"));
             // Changing row 2 of the SMS grid leaves row 2 of the DTMF grid as built.
             EXPECT_EQ(f.MSFlexGrid_dtmf_oxr.cell(2, 0), QStringLiteral("   SMS"));
             // That last line ends in LF alone and is still read.
             EXPECT_EQ(f.MSFlexGrid_gprs_label.cell(4, 0), QStringLiteral("extra"));
         }},
        {"lines without TAB are skipped", QStringLiteral("Form1.Caption nothing\r\n"),
         [](Form& f) {
             // Without a TAB the line has no key/text split, so it is skipped whole and the title
             // stays as built.
             EXPECT_EQ(f.Caption, QStringLiteral("Конфигуратор  ver.2 i 0. от 22.08.2013"));
         }},
    };
    // Each case rewrites the same file and reads it into a fresh Form, so an earlier case leaves
    // no trace in a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path(), goldenWith(c.lines));
        Form f;
        ScriptedDialogs d;
        // Any readable existing file gives Applied and no box, whatever its lines hold.
        EXPECT_EQ(readCaptionFileAtStartUp(f, d, dir.path()), CaptionFileOutcome::Applied);
        EXPECT_TRUE(d.shown().empty());
        c.check(f);
    }
}

TEST_F(CaptionFileTest, ReplacingAListItemRebuildsTheListAndSelectsItsFixedItem) {
    int smsRuleRuns = 0;
    // The counter stands in for the list's change handler and shows whether relabelling acts like
    // a user's choice.
    form.Combo_sms.setRule([&] { ++smsRuleRuns; });
    form.Combo_sms.setListIndex(2);
    // Selecting item 2 above ran the rule too, so the count starts again here and counts only what
    // applyCaptionText causes.
    smsRuleRuns = 0;

    applyCaptionText(form, QStringLiteral("Form1.Combo_sms.Text1\tновая команда\r\n"));

    // Only item 1 is replaced; the list keeps its length and its other items.
    EXPECT_EQ(
        form.Combo_sms.items(),
        (QStringList{QStringLiteral("Xenzwi6f - прописать модем"), QStringLiteral("новая команда"),
                     QStringLiteral("Wdoasj8i - запретить CSD-вход")}));
    // The list ends on its fixed item 0, not on item 2 that was selected before.
    EXPECT_EQ(form.Combo_sms.listIndex(), 0);
    EXPECT_EQ(smsRuleRuns, 1);  // the selection runs the list's rule like a choice in the window

    // Selecting the fixed item runs the rule even when the list was already on it.
    applyCaptionText(form, QStringLiteral("Form1.Combo_sms.Text2\tx\r\n"));
    EXPECT_EQ(smsRuleRuns, 2);
    EXPECT_EQ(form.Combo_sms.listIndex(), 0);

    // Combo_mic's fixed item is 1, so replacing item 0 still leaves item 1 selected.
    applyCaptionText(form, QStringLiteral("Form1.Combo_mic.Text0\tтихо\r\n"));
    EXPECT_EQ(form.Combo_mic.listIndex(), 1);
    EXPECT_EQ(form.Combo_mic.items().value(0), QStringLiteral("тихо"));
}

TEST_F(CaptionFileTest, OutputModeItemsAreRelabelledUpToItem14Only) {
    // Kept to check later that items beyond 14 are untouched.
    const QStringList builtInOut3 = form.Combo_out3.items();
    int out3RuleRuns = 0;
    form.Combo_out3.setRule([&] { ++out3RuleRuns; });

    // Items 0, 5 and 14 cover both ends of the relabelled range and the fixed item itself. For
    // item 5 the list starts on 16, otherwise on 2, so the selection moves to 5 in every case.
    for (int i : {0, 5, 14}) {
        SCOPED_TRACE(i);
        form.Combo_out3.setListIndex(i == 5 ? 16 : 2);
        out3RuleRuns = 0;
        applyCaptionText(form, QStringLiteral("Form1.Combo_out3.Text%1\tрежим %1\r\n").arg(i));
        EXPECT_EQ(form.Combo_out3.listIndex(), 5);
        EXPECT_EQ(out3RuleRuns, 1);
        // Relabelling replaces an item and adds none, so all 17 items remain.
        EXPECT_EQ(form.Combo_out3.listCount(), 17);
        EXPECT_EQ(form.Combo_out3.items().value(i), QStringLiteral("режим %1").arg(i));
    }
    EXPECT_EQ(form.Combo_out3.items().mid(15), builtInOut3.mid(15));

    // Two lines in one text relabel two lists, and each list ends on its own fixed item: 1 for
    // output 1, 0 for output 2.
    applyCaptionText(form, QStringLiteral("Form1.Combo_out1.Text14\tтермостат\r\n"
                                          "Form1.Combo_out2.Text0\tсирена\r\n"));
    EXPECT_EQ(form.Combo_out1.listIndex(), 1);
    // Output 1 has 16 items, so its item 15 lies beyond the relabelled range and keeps its
    // built-in text.
    EXPECT_EQ(form.Combo_out1.listCount(), 16);
    EXPECT_EQ(form.Combo_out1.items().value(14), QStringLiteral("термостат"));
    EXPECT_EQ(form.Combo_out1.items().value(15),
              QStringLiteral("выдает сигнал \"минус\" при голосовом соединении"));
    EXPECT_EQ(form.Combo_out2.listIndex(), 0);
    EXPECT_EQ(form.Combo_out2.items().value(0), QStringLiteral("сирена"));
}

// Every key the writer writes is read back into the same caption: the one table serves
// both directions.
TEST_F(CaptionFileTest, EveryWrittenKeyReadsBackIntoItsCaption) {
    // Gives every key a distinct text holding its table index, so a key read into the wrong
    // caption shows up as a mismatched number.
    QString text;
    for (std::size_t i = 0; i < captionKeys().size(); ++i)
        text += captionKeys()[i].key + QStringLiteral("\tподпись %1\r\n").arg(i);
    applyCaptionText(form, text);

    // Writing from the relabelled form and splitting at CR LF gives the header lines, then one
    // line per key.
    const QStringList written =
        cp1251::decode(captionFileBytes(form)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(written.size(), 8 + 85 + 1);  // the last CR LF leaves an empty tail
    // Key lines start after the 8 header lines, in captionKeys() order, each with the text given
    // to its key above.
    for (std::size_t i = 0; i < captionKeys().size(); ++i)
        EXPECT_EQ(written[8 + int(i)],
                  captionKeys()[i].key + QStringLiteral("\tподпись %1").arg(i));
}

TEST_F(CaptionFileTest, OtherStartUpFailuresNeverReplaceAnExistingFile) {
    // The installer's file differs from the built-in one, so any rewrite would be seen.
    const QByteArray installers = goldenWith(QStringLiteral("Form1.Caption\tмой\r\n"));
    writeBytes(path(), installers);

    // A missing logo, say: the box is shown, the installer's file stays as it is.
    EXPECT_EQ(
        startUpFailed(form, dialogs, ZatError(errnum::kFileNotFound, QStringLiteral("logo.jpg")),
                      dir.path()),
        CaptionFileOutcome::LeftAlone);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#53"));
    // The box text is exactly the error's description, here the name of the missing file.
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("logo.jpg"));
    EXPECT_EQ(readBytes(path()), installers);

    // With no file yet, the same failure leaves a fresh one behind.
    QFile::remove(path());
    // With no file present, the same call gives Created and writes bytes equal to the golden file.
    EXPECT_EQ(
        startUpFailed(form, dialogs, ZatError(errnum::kFileNotFound, QStringLiteral("logo.jpg")),
                      dir.path()),
        CaptionFileOutcome::Created);
    EXPECT_EQ(readBytes(path()), readBytes(kGolden));
}

TEST_F(CaptionFileTest, ACaptionFileThatCannotBeReadIsLeftAlone) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(kCaptionFileName));  // a folder where the file should be
    // A folder named like the file cannot be read as a file, so the outcome is LeftAlone, the box
    // title differs from the missing-file case, and the folder is not replaced.
    EXPECT_EQ(readCaptionFileAtStartUp(form, dialogs, dir.path()), CaptionFileOutcome::LeftAlone);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#75"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(CaptionFileTest, AFreshFileThatCannotBeWrittenIsReportedAndTheWindowGoesOn) {
    // A folder that does not exist: reading finds no file, and writing the new file then fails.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder"));
    // NotCreated still returns normally after one box, so start-up can go on.
    EXPECT_EQ(readCaptionFileAtStartUp(form, dialogs, nowhere), CaptionFileOutcome::NotCreated);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#53"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("не создан")));
    // Nothing was applied, so the window keeps its built-in title.
    EXPECT_EQ(form.Caption, QStringLiteral("Конфигуратор  ver.2 i 0. от 22.08.2013"));
}

}  // namespace
}  // namespace zat::files
