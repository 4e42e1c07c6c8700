/*
 * Tests the loader's link handling on the fake port and simulated clock. It covers opening in
 * cable or CSD mode and which controls each state enables, raw receive into the buffer, dialing
 * and hanging up, the SMS exchange and its failure texts, refusal of texts that could carry modem
 * commands, paced writes, a lost line, exiting during a transfer, and hanging up during one.
 * LinkTest starts the loader in SetUp, so each test begins in the cable row. attachModem scripts
 * replies by collecting transmitted bytes in line and inText, which a test reusing the fixture
 * must reset itself.
 */
#include <gtest/gtest.h>

#include "cp1251.h"
#include "limited_event_pump.h"
#include "link_primitives.h"
#include "loader_fixture.h"
#include "zat_error.h"

using namespace zat;
using namespace zat::test;

namespace {

class LinkTest : public LoaderFixture {
  protected:
    void SetUp() override { loader.start(); }

    // The CSD box is checked and clickCsdMode called before clickCmd(0), so the port opens with
    // the modem settings.
    void openInCsdMode() {
        form().Check_csd_mode.setChecked(true);
        loader.clickCsdMode();
        loader.clickCmd(0);
        ASSERT_TRUE(port.isOpen());
    }

    // A modem that echoes nothing and answers each command line after 50 ms: "OK" to
    // "AT+CMGF=1", the prompt "> " to the send command and "OK" after the Ctrl-Z, unless
    // told otherwise.
    void attachModem(QByteArray cmgfAnswer = "\r\nOK\r\n", QByteArray prompt = "\r\n> ",
                     QByteArray sentAnswer = "\r\n+CMGS: 1\r\n\r\nOK\r\n") {
        // The replies are captured by value, so each call installs a handler with its own answers.
        // line and inText belong to the fixture and carry over between calls.
        port.setOnTransmit([=, this](const QByteArray& b) {
            // Paced writes arrive a byte at a time, so bytes are gathered into line until a CR
            // ends a command.
            line += b;
            if (line.endsWith("AT+CMGF=1\r")) port.feedLater(50, cmgfAnswer);
            // The send command is answered only once. inText switches to the text phase and line
            // is cleared, so the SMS text is gathered on its own.
            if (line.startsWith("AT+CMGS=") && line.endsWith("\r") && !inText) {
                inText = true;
                port.feedLater(50, prompt);
                line.clear();
                return;
            }
            // The text phase ends with Ctrl-Z and CR, and only then does the final answer come.
            if (inText && line.endsWith("\x1A\r")) port.feedLater(50, sentAnswer);
            // Any CR ends the current command, including the ones answered above.
            if (line.endsWith('\r')) line.clear();
        });
    }

    QByteArray line;
    bool inText = false;
};

}  // namespace

// Cable mode forces 57600,n,8,1 over whatever is typed and writes it back into the box. List index
// 15 opens port number 16, one past the index.
TEST_F(LinkTest, CableModeAlwaysOpensAt57600WhateverTheSettingsBoxHolds) {
    form().txtComSet.setText(QStringLiteral("9600,n,8,1"));
    form().cmbPort.setListIndex(15);
    loader.clickCmd(0);

    EXPECT_EQ(port.settings(), QStringLiteral("57600,n,8,1"));
    EXPECT_EQ(form().txtComSet.text(), QStringLiteral("57600,n,8,1"));
    EXPECT_EQ(port.portNumber(), 16);
    EXPECT_EQ(port.handshaking(), 0);
    EXPECT_EQ(port.receiveThreshold(), 1);
    EXPECT_EQ(port.inputLength(), 0);
    EXPECT_TRUE(port.written().empty());
    // With the port open, the mode box, the settings, the port choice, the Open button and every
    // modem control are disabled. Only the file button stays usable, with its default caption.
    for (model::Element* c : std::initializer_list<model::Element*>{
             &form().Check_csd_mode, &form().txtComSet, &form().Cmd(0), &form().cmbPort,
             &form().Combo_com, &form().Cmd_atd, &form().Cmd_ath, &form().Text_zat_phone,
             &form().Command_send_sms, &form().Text_sms})
        EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    EXPECT_TRUE(form().Command_open_file_.enabled());
    EXPECT_EQ(form().Command_open_file_.caption(), QStringLiteral("Открыть и отправить файл"));
}

// The CSD row is Combo_com index 2 with 9600,n,8,1, which the user cannot edit. Opening sets
// handshaking 2 where cable mode uses 0, and writes nothing even after 10 s of clock.
TEST_F(LinkTest, CsdModeOpensWithTheModemSettingsAndSendsNoModemCommands) {
    form().Check_csd_mode.setChecked(true);
    loader.clickCsdMode();
    EXPECT_EQ(form().Combo_com.listIndex(), 2);
    EXPECT_EQ(form().txtComSet.text(), QStringLiteral("9600,n,8,1"));
    EXPECT_FALSE(form().txtComSet.editable());

    loader.clickCmd(0);
    clock.advance(10000);
    EXPECT_EQ(port.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(port.handshaking(), 2);
    EXPECT_TRUE(port.written().empty());
    for (model::Element* c : std::initializer_list<model::Element*>{
             &form().Cmd_atd, &form().Cmd_ath, &form().Text_zat_phone, &form().Command_send_sms,
             &form().Text_sms, &form().Command_open_file_})
        EXPECT_TRUE(c->enabled()) << c->name().toStdString();
    // The mode cannot be switched while the port is open.
    EXPECT_FALSE(form().Check_csd_mode.enabled());
}

TEST_F(LinkTest, TheWindowStartsInTheCableRow) {
    // SetUp already started the loader; a second start still leaves the cable row.
    loader.start();
    EXPECT_FALSE(form().Check_csd_mode.checked());
    EXPECT_EQ(form().Combo_com.listIndex(), 0);
    EXPECT_EQ(form().txtComSet.text(), QStringLiteral("57600,n,8,1"));
    EXPECT_FALSE(form().txtComSet.editable());
}

TEST_F(LinkTest, CsdBoxClickedTwiceGivesTheCableRow) {
    form().Check_csd_mode.setChecked(true);
    loader.clickCsdMode();
    form().Check_csd_mode.setChecked(false);
    loader.clickCsdMode();
    EXPECT_EQ(form().Combo_com.listIndex(), 0);
    EXPECT_EQ(form().txtComSet.text(), QStringLiteral("57600,n,8,1"));
    EXPECT_FALSE(form().txtComSet.editable());
}

// A failed open shows the port's own text with title Error#8002 and a Critical icon. It gives back
// what a retry needs, but not the file button.
TEST_F(LinkTest, FailedOpenShowsTheErrorAndLeavesThePortChoiceUsable) {
    port.failNextOpen(errnum::kPortNotFound, QStringLiteral("no device"));
    loader.clickCmd(0);

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("no device"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#8002"));
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Critical);
    EXPECT_TRUE(form().Cmd(0).enabled());
    EXPECT_TRUE(form().cmbPort.enabled());
    EXPECT_TRUE(form().Combo_com.enabled());
    EXPECT_FALSE(form().Command_open_file_.enabled());
    // The mode box and the settings are as before the click: the next try can change them.
    EXPECT_TRUE(form().Check_csd_mode.enabled());
    EXPECT_TRUE(form().txtComSet.enabled());
}

// Received bytes, NUL included, go into buffer() without conversion, and a framing error in
// between drops nothing. The terminal box shows each byte as one character, so five bytes give
// five characters, all selected.
TEST_F(LinkTest, ReceivedBytesGoUnconvertedIntoTheBufferAndTheTerminalBox) {
    loader.clickCmd(0);
    port.feed(QByteArray("A\x00\n", 3));
    port.raise(PortEvent::Framing);
    port.feed("\xCE\xEA");  // "Ок" in Windows-1251
    // The 1 ms step lets pending receive work run before the checks.
    clock.advance(1);

    EXPECT_EQ(loader.buffer(), QByteArray("A\x00\n\xCE\xEA", 5));
    EXPECT_EQ(form().txt_buffer.text(), QString::fromUtf16(u"A\u0000\nОк", 5));
    EXPECT_EQ(form().txt_buffer.selectionLength(), 5);
}

// ATD, the number and CR go out as one write per byte, 3 + 13 + 1 = 17 writes. The last is still
// at 0 ms, since dialing has no pauses.
TEST_F(LinkTest, DialSendsTheNumberPacedWithoutPauses) {
    openInCsdMode();
    form().Text_zat_phone.setText(QStringLiteral("+380671234567"));
    form().Label_modem_problem_.setCaption(QStringLiteral("old"));
    loader.clickDial();

    EXPECT_EQ(port.writtenBytes(), QByteArray("ATD+380671234567\r"));
    ASSERT_EQ(port.written().size(), 17u);
    EXPECT_EQ(port.written().back().timeMs, 0);
    EXPECT_FALSE(form().Cmd_atd.enabled());
    EXPECT_FALSE(form().Command_send_sms.enabled());
    EXPECT_FALSE(form().Text_sms.enabled());
    EXPECT_TRUE(form().Cmd_ath.enabled());
    // Dialing clears any earlier modem problem text.
    EXPECT_EQ(form().Label_modem_problem_.caption(), QString());
}

TEST_F(LinkTest, HangUpRunsItsPausesAndGivesTheButtonsBack) {
    openInCsdMode();
    loader.clickDial();
    // The dial bytes are dropped so that only the hang-up's writes are counted.
    port.clearWritten();
    form().Command_open_file_.setCaption(QStringLiteral("something else"));
    loader.clickHangUp();

    const auto& w = port.written();
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(port.writtenBytes(), QByteArray("+++ATH\r"));
    // Seven one-byte writes: a 2000 ms pause before the first plus, none between the plusses, the
    // A at 5000, and the clock ends at 6000, 1000 ms after the A.
    EXPECT_EQ(w[0].timeMs, 2000);
    EXPECT_EQ(w[2].timeMs, 2000);
    EXPECT_EQ(w[3].timeMs, 5000);
    EXPECT_EQ(clock.nowMs(), 6000);
    for (model::Element* c :
         std::initializer_list<model::Element*>{&form().Cmd_atd, &form().Command_send_sms,
                                                &form().Text_sms, &form().Command_open_file_})
        EXPECT_TRUE(c->enabled()) << c->name().toStdString();
    // Hanging up also restores the file button's default caption over whatever it showed.
    EXPECT_EQ(form().Command_open_file_.caption(), QStringLiteral("Открыть и отправить файл"));
}

TEST_F(LinkTest, SmsExchangeWithAnAnsweringModem) {
    openInCsdMode();
    attachModem();
    form().Text_zat_phone.setText(QStringLiteral("+380671234567"));
    form().Text_sms.setText(QStringLiteral("Привет 1"));
    std::vector<bool> openFileEnabled;
    form().Command_open_file_.observers().add(
        [&] { openFileEnabled.push_back(form().Command_open_file_.enabled()); });
    loader.clickSendSms();

    // A number with a leading plus goes out with type 145; the text follows in Windows-1251, ended
    // by Ctrl-Z and CR.
    EXPECT_EQ(port.writtenBytes(), QByteArray("AT+CMGF=1\rAT+CMGS=\"+380671234567\",145\r") +
                                       cp1251::encode(QStringLiteral("Привет 1")) + "\x1A\r");
    // 1000 ms after the mode command, 2000 after the send command, 5000 after the text,
    // then 1000 more.
    EXPECT_EQ(clock.nowMs(), 9000);
    // AT+CMGF=1 CR is 10 bytes, indices 0 to 9, all at 0 ms, so index 10 is the first byte written
    // after the 1000 ms pause.
    EXPECT_EQ(port.written()[10].timeMs, 1000);  // first byte of AT+CMGS
    EXPECT_EQ(form().Label_modem_problem_.caption(), QString());
    EXPECT_TRUE(form().Command_send_sms.enabled());
    // The file button is disabled for the exchange and enabled after it, so the observer sees
    // exactly those two states.
    EXPECT_EQ(openFileEnabled, (std::vector<bool>{false, true}));
}

// Each case makes one or more steps fail. The label keeps modemMessage of the last failing step, 1
// to 3. In the fourth case the mode command fails and no later reply comes, yet the text shown is
// the third, so a failed step does not stop the later ones.
TEST_F(LinkTest, SmsFailuresShowTheTextOfTheLastFailingStep) {
    struct Case {
        QByteArray cmgf, prompt, sent;
        int message;  // 0: none, else 1..3
    };
    for (const Case& c :
         {Case{"\r\nERROR\r\n", "\r\n> ", "\r\nOK\r\n", 1},
          Case{"\r\nOK\r\n", "\r\nERROR\r\n", "\r\nOK\r\n", 2},
          Case{"\r\nOK\r\n", "\r\n> ", "\r\nERROR\r\n", 3}, Case{"\r\nERROR\r\n", "", "", 3}}) {
        line.clear();
        inText = false;
        port.clearWritten();
        // The port is opened once and reused while it stays open.
        if (!port.isOpen()) openInCsdMode();
        attachModem(c.cmgf, c.prompt, c.sent);
        form().Text_zat_phone.setText(QStringLiteral("0671234567"));
        loader.clickSendSms();
        // A number without a leading plus goes out with type 129.
        EXPECT_TRUE(port.writtenBytes().contains("\",129\r"));
        EXPECT_EQ(form().Label_modem_problem_.caption(),
                  c.message ? loader.texts().modemMessage[c.message - 1] : QString())
            << c.message;
    }
}

// Quotes, CR or a semicolon in the number, and Ctrl-Z, ESC or LF in the text, are refused with an
// Error#5 message before any byte is written, and the send button stays usable. Dialing such
// numbers writes nothing and keeps the dial button enabled.
TEST_F(LinkTest, TextsThatWouldSmuggleModemCommandsAreRefused) {
    openInCsdMode();
    struct Case {
        QString phone, sms;
    };
    for (const Case& c : {Case{QStringLiteral("+38067\"\rATD123"), QStringLiteral("abc")},
                          Case{QStringLiteral("+38067;+CFUN=0"), QStringLiteral("abc")},
                          Case{QStringLiteral("+380671234567"), QStringLiteral("abc\x1A\rAT+X")},
                          Case{QStringLiteral("+380671234567"), QStringLiteral("abc\x1B")},
                          Case{QStringLiteral("+380671234567"), QStringLiteral("a\nb")}}) {
        dialogs.clear();
        form().Text_zat_phone.setText(c.phone);
        form().Text_sms.setText(c.sms);
        loader.clickSendSms();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#5"));
        EXPECT_TRUE(port.written().empty());
        EXPECT_TRUE(form().Command_send_sms.enabled());
    }
    for (const QString& number : {QStringLiteral("123\"\r"), QStringLiteral("0671234567;")}) {
        form().Text_zat_phone.setText(number);
        loader.clickDial();
        EXPECT_TRUE(port.written().empty());
        EXPECT_TRUE(form().Cmd_atd.enabled());
    }
}

// SetUp's loader has already read its caption file, so a second loader is started over a file
// whose command text holds Ctrl-Z followed by an AT command.
TEST_F(LinkTest, CaptionFileCommandWithControlCharactersNeverReachesTheModem) {
    writeFile(loader::kCaptionFileName, QByteArray("Form1.Combo_command\tx\tok\x1A"
                                                   "AT+CMGD=1,4\r\n"));
    SimClock clock2;
    FakeSerialPort port2(clock2);
    ScriptedDialogs dialogs2;
    loader::Loader l(port2, clock2, dialogs2, dir.path());
    l.start();
    // The entry loads into Text_sms unchanged; it is refused only at send time, with one message
    // and no bytes written.
    EXPECT_EQ(l.form().Text_sms.text(), QStringLiteral("ok\x1A"
                                                       "AT+CMGD=1,4"));
    l.form().Check_csd_mode.setChecked(true);
    l.clickCsdMode();
    l.clickCmd(0);
    l.clickSendSms();
    EXPECT_TRUE(port2.written().empty());
    EXPECT_EQ(dialogs2.messages().size(), 1u);
}

// pacedSend writes a byte only once the port's queue is empty. With the port stalled until 300 ms,
// the first byte goes at 0 and the second waits until 300.
TEST_F(LinkTest, PacedSendWritesEachByteOnlyOnceTheQueueIsEmpty) {
    loader.clickCmd(0);
    loader::LinkPrimitives link(port, clock);
    port.setStalled(true);
    clock.schedule(300, [&] { port.setStalled(false); });
    link.pacedSend("abc");
    ASSERT_EQ(port.written().size(), 3u);
    EXPECT_EQ(port.written()[0].timeMs, 0);
    EXPECT_EQ(port.written()[1].timeMs, 300);

    port.setStalled(true);
    port.write("x");
    clock.schedule(200, [&] { port.setStalled(false); });
    // The queued x holds the block back until the stall ends 200 ms after 300, at 500. The 1040
    // bytes then go out as a single write.
    EXPECT_TRUE(link.writeWhole(QByteArray(1040, 'b')));
    EXPECT_EQ(port.written().back().timeMs, 500);
    EXPECT_EQ(port.written().back().bytes.size(), 1040);
}

// Losing the line while idle shows the port's text with Error#8021 and returns the window to its
// closed state, from which Open works again.
TEST_F(LinkTest, ALineLostWhileIdleIsToldAndThePortCanBeOpenedAgain) {
    loader.clickCmd(0);
    ASSERT_TRUE(port.isOpen());
    port.loseLine(QStringLiteral("Связь с портом COM1 потеряна"));
    clock.advance(10);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Связь с портом COM1")));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#8021"));
    EXPECT_TRUE(form().Cmd(0).enabled());
    EXPECT_TRUE(form().cmbPort.enabled());
    EXPECT_FALSE(form().Command_open_file_.enabled());
    loader.clickCmd(0);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(form().Command_open_file_.enabled());
}

// During a transfer, Exit asks first. No at 5000 ms keeps the transfer running; Yes at 7000 runs
// the exit callback once and ends the transfer, so clickOpenFile returns at 7000 with no error
// message.
TEST_F(LinkTest, ExitDuringATransferAsksFirstThenEndsTheProgramAndUnwindsIt) {
    writeFile(QStringLiteral("fw.u"), QByteArray("\x01\x00\x00\x00", 4) + QByteArray(1040, 'x'));
    loader.clickCmd(0);
    int exits = 0;
    loader.setOnExit([&] { ++exits; });
    dialogs.queueFile(path(QStringLiteral("fw.u")));
    // The first answer keeps the transfer going, the second leaves.
    dialogs.queueAnswer(Dialogs::Answer::No);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    bool runningAfterNo = false;
    clock.schedule(5000, [&] {
        loader.clickCmd(1);
        runningAfterNo = loader.transfer().running() && !loader.ending();
    });
    clock.schedule(7000, [&] { loader.clickCmd(1); });
    loader.clickOpenFile();  // waits for a device that never announces itself

    EXPECT_TRUE(runningAfterNo);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(clock.nowMs(), 7000);
    EXPECT_FALSE(loader.transfer().running());
    EXPECT_TRUE(dialogs.messages().empty());
    int questions = 0;
    for (const auto& s : dialogs.shown()) {
        if (s.kind != ScriptedDialogs::Shown::Kind::Question) continue;
        ++questions;
        EXPECT_TRUE(s.text.contains(QStringLiteral("останется в режиме загрузки")));
        EXPECT_TRUE(s.text.contains(QStringLiteral("загрузят в него заново")));
    }
    EXPECT_EQ(questions, 2);

    // With no transfer running the exit asks nothing.
    FakeSerialPort idlePort(clock);
    // A Loader with no transfer running exits at once, without a question.
    loader::Loader idle(idlePort, clock, dialogs, dir.path());
    int idleExits = 0;
    idle.setOnExit([&] { ++idleExits; });
    const size_t shownBefore = dialogs.shown().size();
    idle.clickCmd(1);
    EXPECT_EQ(idleExits, 1);
    EXPECT_EQ(dialogs.shown().size(), shownBefore);
}

// A hang-up while the transfer waits for the device's announcement cancels it, ending 6000 ms
// after the click once the hang-up's pauses have run.
TEST_F(LinkTest, HangUpEndsATransferThatWaitsForItsDevice) {
    openInCsdMode();
    // Eight units: one block.
    writeFile(QStringLiteral("fw.u"), QByteArray("\x01\x01\x00\x01", 4) + QByteArray(1040, 'x'));
    dialogs.queueFile(path(QStringLiteral("fw.u")));
    // Waiting for the announcement: no file is open yet, the transfer just ends.
    clock.schedule(1000, [&] { loader.clickHangUp(); });
    loader.clickOpenFile();
    EXPECT_EQ(loader.transfer().report().end, loader::FirmwareTransfer::End::Cancelled);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(form().Command_open_file_.enabled());
    EXPECT_EQ(clock.nowMs(), 1000 + 6000);

    // Waiting for a block's answer: the file is closed and the installer is told.
    port.clearWritten();
    int headerBytes = 0;
    // The device replies Ok after the u byte and after every second one-byte write; larger writes
    // get no reply.
    port.setOnTransmit([&](const QByteArray& b) {
        if (b == "u" || (b.size() == 1 && ++headerBytes % 2 == 0)) port.feedLater(5, "Ok");
    });
    port.feedLater(10, "UH");
    dialogs.queueFile(path(QStringLiteral("fw.u")));
    clock.schedule(3000, [&] { loader.clickHangUp(); });
    // After UH at 10 ms the transfer writes one block and then waits for its answer; the hang-up
    // at 3000 ms makes it fail with one message.
    loader.clickOpenFile();
    EXPECT_EQ(loader.transfer().report().end, loader::FirmwareTransfer::End::Failed);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(loader.transfer().report().blocksWritten, 1);
    EXPECT_TRUE(form().Command_open_file_.enabled());
    EXPECT_EQ(form().Command_open_file_.caption(), QStringLiteral("Открыть и отправить файл"));
}

// zatload dials under a time limit. A modem that stops taking bytes in the middle of the
// dial line must not get the hang-up's "+++" and "ATH" typed onto the end of that line.
TEST(LoaderLinkUnderALimit, ADialCutShortEndsItsLineBeforeTheHangUp) {
    QTemporaryDir dir;
    SimClock clock;
    FakeSerialPort port{clock};
    ScriptedDialogs dialogs;
    // The limited pump ends a wait that runs past the limit set on it, reporting the given text as
    // an error message.
    LimitedEventPump pump(clock);
    loader::Loader loader(port, pump, dialogs, dir.path());
    loader.start();
    loader.form().Check_csd_mode.setChecked(true);
    loader.clickCsdMode();
    loader.clickCmd(0);
    ASSERT_TRUE(port.isOpen());
    loader.form().Text_zat_phone.setText(QStringLiteral("+38067"));

    port.setStalled(true);
    pump.setLimit(1000, QStringLiteral("the modem did not take the dial command"));
    // While stalled, the port takes only the A before the 1000 ms limit cuts the dial short.
    loader.clickDial();
    // The limit is cleared so the hang-up's own pauses run in full.
    pump.clearLimit();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    port.setStalled(false);
    loader.clickHangUp();
    // The hang-up first ends the cut line with CR, so +++ and ATH start on a line of their own.
    EXPECT_EQ(port.writtenBytes(), QByteArray("A\r+++ATH\r"));
}
