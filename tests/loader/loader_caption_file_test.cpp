/*
 * Checks how the loader handles its caption file. A missing file is written out to match a golden
 * copy, and reading that file back changes nothing. Command lines fill the command list, known
 * keys relabel controls and fill the two text arrays, and bytes are decoded as Windows-1251. Each
 * test runs through LoaderFixture, whose Loader works in a temporary directory on the simulated
 * clock and fake port. start() either reads the file or writes it and returns which one it did, so
 * any file a test wants read must be written before start(). startWith builds such a file from
 * plain lines and checks that start() read it.
 */
#include "loader_caption_file.h"

#include <gtest/gtest.h>

#include <QFile>

#include "cp1251.h"
#include "loader_fixture.h"
#include "sim_process.h"

using namespace zat;
using namespace zat::test;

namespace {

// Adds to LoaderFixture a helper that writes a caption file and then starts the loader over it.
class CaptionFileTest : public LoaderFixture {
  protected:
    // Starts the window over a caption file with these lines (CR LF, Windows-1251).
    void startWith(const QStringList& lines) {
        QString text;
        // Every line, the last one included, ends in CR LF.
        for (const QString& l : lines) text += l + QStringLiteral("\r\n");
        // The text goes through cp1251::encode, so Cyrillic in a line reaches the file in the same
        // encoding the loader reads it in.
        writeFile(loader::kCaptionFileName, cp1251::encode(text));
        // EXPECT rather than ASSERT: if start() writes instead of reads, the failure is recorded
        // and the calling test still runs its own checks.
        EXPECT_EQ(loader.start(), loader::CaptionFileResult::Read);
    }
};

}  // namespace

// With no caption file in the directory, start() creates one and reports Written. The result must
// equal the golden copy byte for byte, line endings and encoding included.
TEST_F(CaptionFileTest, MissingFileIsWrittenFreshByteForByte) {
    EXPECT_EQ(loader.start(), loader::CaptionFileResult::Written);
    const QByteArray golden =
        readBytes(QStringLiteral(ZAT_TEST_DATA_DIR "/loader/u_l_config_fresh.txt"));
    // An empty golden copy would let an empty written file pass, so that case is rejected first.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readBytes(path(loader::kCaptionFileName)), golden);
    // The fresh file's command is offered in this run already, chosen as on a later start.
    EXPECT_EQ(form().Combo_command.items(), QStringList{QStringLiteral("Загрузка зат-u \t640215")});
    // The one entry is selected and Text_sms gets only the part after its TAB, just as a later
    // start would choose it.
    EXPECT_EQ(form().Combo_command.listIndex(), 0);
    EXPECT_EQ(form().Text_sms.text(), QStringLiteral("640215"));
}

// A second Loader with its own clock, port and dialogs, but the same directory, reads the file the
// first one wrote. Every captioned control, both text arrays and the command list must come out as
// the first loader has them, so writing and reading round-trip.
TEST_F(CaptionFileTest, FreshFileReadBackChangesNoTextAndAddsTheLoadingCommand) {
    loader.start();
    SimClock clock2;
    FakeSerialPort port2(clock2);
    ScriptedDialogs dialogs2;
    loader::Loader again(port2, clock2, dialogs2, dir.path());
    EXPECT_EQ(again.start(), loader::CaptionFileResult::Read);
    // controls() can hold elements without a caption; captioned() gives null for those and they
    // are skipped.
    for (model::Element* e : form().controls()) {
        const model::Captioned* c = form().captioned(e->fullName());
        if (!c) continue;
        const model::Captioned* d = again.form().captioned(e->fullName());
        // ASSERT stops at a control the second form lacks, before d is dereferenced.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption(), c->caption()) << e->fullName().toStdString();
    }
    EXPECT_EQ(again.texts().openFile, loader.texts().openFile);
    EXPECT_EQ(again.texts().modemMessage, loader.texts().modemMessage);
    // The written file carries the command entry, so the reader fills the list with that same
    // single entry.
    EXPECT_EQ(again.form().Combo_command.items(),
              QStringList{QStringLiteral("Загрузка зат-u \t640215")});
    EXPECT_EQ(again.form().Combo_command.listIndex(), 0);
}

// Each Form1.Combo_command line adds one entry made of everything after the key's TAB. Later TABs
// stay inside the entry, and an entry with no further TAB is kept whole.
TEST_F(CaptionFileTest, CommandEntriesFillTheListAndTheFirstStaysSelected) {
    startWith({QStringLiteral("Form1.Combo_command\tfirst\tabc"),
               QStringLiteral("Form1.Combo_command\tsecond\tdef\tghi"),
               QStringLiteral("Form1.Combo_command\tno text here")});
    EXPECT_EQ(form().Combo_command.items(),
              (QStringList{QStringLiteral("first\tabc"), QStringLiteral("second\tdef\tghi"),
                           QStringLiteral("no text here")}));
    // Loading selects the first entry and puts the text after its first TAB, here abc, into
    // Text_sms.
    EXPECT_EQ(form().Combo_command.listIndex(), 0);
    EXPECT_EQ(form().Text_sms.text(), QStringLiteral("abc"));

    // Choosing an entry puts the text after its first TAB into Text_sms.
    form().Combo_command.setListIndex(1);
    // Setting the index and then calling clickCommand is how the test makes the pick the window
    // would react to.
    loader.clickCommand();
    // Only the first TAB splits: the entry second TAB def TAB ghi gives def TAB ghi.
    EXPECT_EQ(form().Text_sms.text(), QStringLiteral("def\tghi"));
    form().Combo_command.setListIndex(2);
    loader.clickCommand();
    // An entry with no TAB has no text part, so Text_sms is emptied rather than left at its
    // previous value.
    EXPECT_EQ(form().Text_sms.text(), QString());
}

// A line with no TAB is skipped, and a line whose key is unknown, comment marks or not, changes
// nothing. Keys match exactly: Command_send_sms.Caption is known while its Form1-prefixed form is
// not. Each known key gives its control everything after the first TAB.
TEST_F(CaptionFileTest, KnownKeysRelabelTheWindowAndOthersChangeNothing) {
    startWith({
        QStringLiteral("Form1.Caption"),  // no TAB: a comment
        QStringLiteral("// Form1.Cmd(0).Caption\tcomment with a TAB but an unknown key"),
        QStringLiteral("Form1.Command_send_sms.Caption\tunknown key"),
        QStringLiteral("Form1.Cmd(0).Caption\tOpen\twith TAB "),
        QStringLiteral("Form1.Cmd(1).Caption\tExit"),
        QStringLiteral("Form1.Cmd_atd.Caption\tDial"),
        QStringLiteral("Form1.Cmd_ath.Caption\tHang up"),
        QStringLiteral("Form1.Check_csd_mode.Caption\tModem"),
        QStringLiteral("Form1.Command_open_file.Caption1\tSend file"),
        QStringLiteral("Form1.Command_open_file.Caption2\tWaiting"),
        QStringLiteral("Form1.Command_open_file.Caption3\tConnected"),
        QStringLiteral("Form1.Command_open_file.Caption4\tLoaded: "),
        QStringLiteral("Command_send_sms.Caption\tSend SMS"),
        QStringLiteral("Form1.Label_zat_ph.Caption\tPhone"),
        QStringLiteral("Form1.Label5.Caption\tFlash: "),
        QStringLiteral("Form1.Label6.Caption\tLink: "),
        QStringLiteral("Form1.Label_modem_problem.Caption1\tm1"),
        QStringLiteral("Form1.Label_modem_problem.Caption2\tm2"),
        QStringLiteral("Form1.Label_modem_problem.Caption3\tm3"),
    });
    // Form1.Caption had no TAB, so the window keeps its built-in title.
    EXPECT_EQ(form().Form1.caption(),
              QStringLiteral("Загрузчик ПО в устройство  ver 1.2_U_new  от  05/07/12"));
    // Everything after the first TAB becomes the caption, including a later TAB and the trailing
    // space.
    EXPECT_EQ(form().Cmd(0).caption(), QStringLiteral("Open\twith TAB "));
    EXPECT_EQ(form().Cmd(1).caption(), QStringLiteral("Exit"));
    EXPECT_EQ(form().Cmd_atd.caption(), QStringLiteral("Dial"));
    EXPECT_EQ(form().Cmd_ath.caption(), QStringLiteral("Hang up"));
    EXPECT_EQ(form().Check_csd_mode.caption(), QStringLiteral("Modem"));
    // The button shows the first of its four texts; Caption1 to Caption4 fill texts().openFile in
    // order.
    EXPECT_EQ(form().Command_open_file_.caption(), QStringLiteral("Send file"));
    EXPECT_EQ(form().Command_send_sms.caption(), QStringLiteral("Send SMS"));
    EXPECT_EQ(form().Label_zat_ph.caption(), QStringLiteral("Phone"));
    EXPECT_EQ(form().Label5.caption(), QStringLiteral("Flash: "));
    EXPECT_EQ(form().Label6.caption(), QStringLiteral("Link: "));
    EXPECT_EQ(loader.texts().openFile,
              (std::array<QString, 4>{"Send file", "Waiting", "Connected", "Loaded: "}));
    // Label_modem_problem's three keys fill texts().modemMessage in the same numbered way.
    EXPECT_EQ(loader.texts().modemMessage, (std::array<QString, 3>{"m1", "m2", "m3"}));
    // The file has no command lines, so the list stays empty, yet Text_sms still shows its
    // built-in 640215.
    EXPECT_TRUE(form().Combo_command.items().isEmpty());
    EXPECT_EQ(form().Text_sms.text(), QStringLiteral("640215"));
}

// The bytes are written raw rather than through cp1251::encode, so the check does not rest on the
// encoder agreeing with the reader.
TEST_F(CaptionFileTest, FileIsReadInWindows1251) {
    writeFile(loader::kCaptionFileName,
              QByteArray("Form1.Caption\t\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0 \xB8\r\n"));
    loader.start();
    // The bytes above 0x7F must come out as these Cyrillic letters, which a UTF-8 or Latin-1
    // reading would not give.
    EXPECT_EQ(form().Form1.caption(), QStringLiteral("Загрузка ё"));
}
