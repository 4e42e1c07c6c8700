/*
 * Exercises SerialLink through LinkFixture's form, fake port, simulated clock and scripted
 * dialogs. The areas covered are the receive handler, which turns incoming bytes into spaced hex
 * and a short terminal view; opening the port in cable and CSD modes; the 30-second cable help;
 * paced sends and the single pause timer; and the exit questions. Time moves only when the link
 * pumps events or a test advances the clock, so timings are compared exactly with clock.nowMs().
 * Some tests build their own Form, port and link to start from control states other than the
 * fixture's.
 */
#include <QByteArray>

#include "link_fixture.h"
#include "zat_error.h"

namespace zat::link::test {
namespace {

using Icon = Dialogs::Icon;
using Answer = Dialogs::Answer;

// ---- Receive handler -------------------------------------------------------------------

TEST_F(LinkFixture, EveryReceivedByteIsAppendedAsSpacedHexAndEchoedInTheTerminal) {
    // The explicit length keeps the NUL byte, which a C-string constructor would cut off.
    port.feed(QByteArray("\x43\x0D\x00", 3));
    clock.pumpEvents();
    port.feed(QByteArray("\x0A\xC0\xFF", 3));
    clock.pumpEvents();
    // Each byte becomes two upper-case hex digits and a space, appended across separate receive
    // events.
    EXPECT_EQ(form.Buffer, "43 0D 00 0A C0 FF ");
    // Windows-1251: 0xC0 is the Cyrillic capital A, 0xFF the small ya.
    EXPECT_EQ(form.Text_at.text(), QString::fromUtf16(u"C\r\u0000\nАя", 6));
    // The handler reads everything waiting, leaving no input behind.
    EXPECT_EQ(port.pendingInput(), 0);
}

TEST_F(LinkFixture, LineConditionsAreIgnored) {
    // Every line condition is raised once, and none of them may write to the buffer, the terminal
    // or a dialog.
    for (PortEvent e : {PortEvent::Break, PortEvent::Framing, PortEvent::Overrun,
                        PortEvent::RxOverflow, PortEvent::Parity, PortEvent::TxOverflow}) {
        port.raise(e);
    }
    clock.pumpEvents();
    EXPECT_TRUE(form.Buffer.isEmpty());
    EXPECT_TRUE(form.Text_at.text().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LinkFixture, TerminalKeepsItsLast60CharactersWhenThe121stArrives) {
    QByteArray text;
    // 120 letters cycle through A to Z, so the kept tail can be compared with the text's last 60
    // characters.
    for (int i = 0; i < 120; ++i) text.append(char('A' + i % 26));
    port.feed(text);
    clock.pumpEvents();
    // Up to 120 characters the terminal keeps everything; the 121st cuts it back to the last 60,
    // not to 120.
    EXPECT_EQ(form.Text_at.text().size(), 120);
    port.feed("!");
    clock.pumpEvents();
    const QString all = QString::fromLatin1(text + "!");
    EXPECT_EQ(form.Text_at.text(), all.right(60));
    // The buffer keeps everything.
    EXPECT_EQ(form.Buffer.size(), 121 * 3);
}

// While otboy is set the handler leaves the input in the port, and clearing the flag alone does
// not fire an event.
TEST_F(LinkFixture, BytesThatArriveDuringAHangUpWaitForTheNextReceiveEvent) {
    form.otboy = true;
    port.feed("OK\r\n");
    clock.pumpEvents();
    EXPECT_TRUE(form.Buffer.isEmpty());
    // All four bytes, "OK" and CR LF, still wait in the port.
    EXPECT_EQ(port.pendingInput(), 4);
    form.otboy = false;
    clock.pumpEvents();  // nothing new has come: still no event
    EXPECT_TRUE(form.Buffer.isEmpty());
    port.feed("A");
    clock.pumpEvents();
    // The new byte's event reads the old four bytes together with it, in arrival order.
    EXPECT_EQ(form.Buffer, "4F 4B 0D 0A 41 ");
}

// ---- Opening the port ------------------------------------------------------------------

TEST_F(LinkFixture, OpeningInCableModeAppliesTheControlsAndSendsNothing) {
    // listIndex is the port list row, portNumber the port it must open, one more than the row;
    // flow is the handshaking row passed on as it is.
    struct Case {
        int listIndex;
        int portNumber;
        int flow;
        QString settings;
    };
    const Case cases[] = {{0, 1, 0, "9600,n,8,1"}, {15, 16, 3, "115200,n,8,1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portNumber);
        model::Form f;
        f.setEventPump(&clock);
        zat::test::FakeSerialPort p(clock);
        // Built without hooks, as these checks need none.
        SerialLink l(f, p, clock, dialogs);
        f.cmbPort.setListIndex(c.listIndex);
        f.Combo_com.setListIndex(c.flow);
        f.txtComSet.setText(c.settings);
        f.Label_link.setVisible(true);
        f.Label_link.setBackColour(model::rgb(0, 255, 0));
        f.Command_receiv.setEnabled(true);
        f.Command_send.setEnabled(true);

        f.Cmd[0].click();

        ASSERT_TRUE(p.isOpen());
        EXPECT_EQ(p.portNumber(), c.portNumber);
        EXPECT_EQ(p.handshaking(), c.flow);
        EXPECT_EQ(p.settings(), c.settings);
        // A threshold of 1 raises a receive event for each byte; an input length of 0 reads all
        // that is waiting.
        EXPECT_EQ(p.receiveThreshold(), 1);
        EXPECT_EQ(p.inputLength(), 0);
        EXPECT_TRUE(p.written().empty());
        for (const model::Element* e : std::initializer_list<const model::Element*>{
                 &f.Cmd[0], &f.cmbPort, &f.Combo_com, &f.Check_csd_mode, &f.txtComSet,
                 &f.Command_receiv, &f.Command_send, &f.Cmd_atd, &f.Cmd_ath, &f.Command_send_sms}) {
            // Once the port is open, only the exit button stays usable, since every port and modem
            // control is disabled in cable mode.
            EXPECT_FALSE(e->enabled()) << e->fullName().toStdString();
        }
        EXPECT_TRUE(f.Cmd[1].enabled());
        EXPECT_FALSE(f.Label_link.visible());
        // The link label is hidden and its colour reset, however it was left before.
        EXPECT_EQ(f.Label_link.backColour(), model::kSystemButtonFace);
        EXPECT_EQ(l.Timer_help().interval(), SerialLink::kHelpDelayMs);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LinkFixture, FailedOpenShowsTheErrorAndLeavesAnotherPortToChoose) {
    // Read before the click, so the comparison after the failure does not depend on the start-up
    // state.
    const bool csdMode = form.Check_csd_mode.enabled();
    const bool comSet = form.txtComSet.enabled();
    port.failNextOpen(errnum::kPortNotFound, "Устройство /dev/ttyUSB0 (COM1:) не найдено");
    form.Cmd[0].click();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& box = dialogs.shown()[0];
    EXPECT_EQ(box.text, "Устройство /dev/ttyUSB0 (COM1:) не найдено");
    // The title is "Error#" followed by the error number given to failNextOpen.
    EXPECT_EQ(box.title, "Error#8002");
    EXPECT_EQ(box.icon, Icon::Critical);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(form.Cmd[0].enabled());
    EXPECT_TRUE(form.cmbPort.enabled());
    EXPECT_TRUE(form.Combo_com.enabled());
    // The mode and its settings stay as usable as before the click.
    EXPECT_EQ(form.Check_csd_mode.enabled(), csdMode);
    EXPECT_EQ(form.txtComSet.enabled(), comSet);

    form.cmbPort.setListIndex(1);
    form.Cmd[0].click();
    EXPECT_TRUE(port.isOpen());
    // The second row opens port 2, and no further box appears.
    EXPECT_EQ(port.portNumber(), 2);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(LinkFixture, NothingChosenInAListIsAnErrorNotAPortZero) {
    // Row -1 means nothing is chosen; the link must not turn it into port 0 and try to open it.
    form.cmbPort.setListIndex(-1);
    form.Cmd[0].click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Error#380");
    // The check comes before any attempt to open the port.
    EXPECT_EQ(port.openCount(), 0);
    EXPECT_TRUE(form.Cmd[0].enabled());
}

TEST_F(LinkFixture, CsdModeInitialisesTheModemWithPausesOfOneSecond) {
    form.Check_csd_mode.setValue(1);
    const qint64 t0 = clock.nowMs();
    form.Cmd[0].click();
    // Four commands a second apart, the last followed by its own second: 4 × 1000 ms.
    EXPECT_EQ(clock.nowMs() - t0, 4000);
    EXPECT_EQ(sent(), "AT\rAT\rAT\rATZ\r");
    // Characters go out one per write; each command starts a second after the last one.
    ASSERT_EQ(port.written().size(), 13u);
    const qint64 starts[] = {0, 1000, 2000, 3000};
    // "AT\r" is three characters, so the commands start at writes 0, 3, 6 and 9 of the 13
    // single-byte writes.
    const int firstWrite[] = {0, 3, 6, 9};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(port.written()[firstWrite[i]].timeMs - t0, starts[i]);
    for (const auto& w : port.written()) EXPECT_EQ(w.bytes.size(), 1);

    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &form.Cmd_atd, &form.Cmd_ath, &form.Text_zat_phone, &form.Command_send_sms,
             &form.Text_sms}) {
        EXPECT_TRUE(e->enabled()) << e->fullName().toStdString();
    }
    EXPECT_FALSE(form.Check_csd_mode.enabled());
    // An interval of 0 means the help timer was not started.
    EXPECT_EQ(link->Timer_help().interval(), 0);  // no cable help in CSD mode
}

// ---- Help window -------------------------------------------------------------------------

TEST_F(LinkFixture, CableHelpAppearsOnceWhenTheDeviceStaysSilentFor30Seconds) {
    form.Cmd[0].click();
    // One millisecond short of 30 s nothing has happened; the help fires exactly at 30000 ms.
    clock.advance(29999);
    EXPECT_EQ(helpShown, 0);
    clock.advance(1);
    EXPECT_EQ(helpShown, 1);
    EXPECT_TRUE(form.Form_help.visible);
    clock.advance(120000);
    // Two more minutes bring no second showing: the timer fires once.
    EXPECT_EQ(helpShown, 1);
}

TEST_F(LinkFixture, NoCableHelpOnceTheDeviceHasAnsweredOrInCsdMode) {
    form.Cmd[0].click();
    clock.advance(10000);
    // est_shnur marks that the device has answered; set before the 30 s run out, it stops the
    // help.
    form.est_shnur = true;
    clock.advance(60000);
    EXPECT_EQ(helpShown, 0);

    model::Form csdForm;
    zat::test::FakeSerialPort csdPort(clock);
    // A second form, port and link on the same clock, whose help calls still count into helpShown.
    SerialLink csd(csdForm, csdPort, clock, dialogs, hooks());
    csdForm.cmbPort.setListIndex(0);
    csdForm.Check_csd_mode.setValue(1);
    csdForm.Cmd[0].click();
    clock.advance(120000);
    EXPECT_EQ(helpShown, 0);
    EXPECT_FALSE(csdForm.Form_help.visible);
}

// ---- Paced send and timed pause ----------------------------------------------------------

TEST_F(LinkFixture, PacedSendWaitsForTheOutputQueueBeforeEachCharacter) {
    form.Cmd[0].click();
    // While the port is stalled its output queue does not drain, so the next character waits.
    port.setStalled(true);
    clock.schedule(500, [&] { port.setStalled(false); });
    const qint64 t0 = clock.nowMs();
    link->pacedSend(QByteArray("\x01\x00", 2));
    ASSERT_EQ(port.written().size(), 2u);
    EXPECT_EQ(port.written()[0].timeMs - t0, 0);
    // The first character goes out at once; the second waits until the stall is lifted at 500 ms.
    EXPECT_EQ(port.written()[1].timeMs - t0, 500);
    EXPECT_EQ(sent(), QByteArray("\x01\x00", 2));

    // One write of the whole string after one wait.
    port.clearWritten();
    // Unlike pacedSend, the whole string goes out in a single write.
    link->sendWhole(QByteArray("\x01\x01\x01\x09\x0B\x0D"));
    ASSERT_EQ(port.written().size(), 1u);
    EXPECT_EQ(port.written()[0].bytes.size(), 6);

    // Window texts go out in Windows-1251.
    port.clearWritten();
    link->pacedSendText(QStringLiteral("Яд"));
    // "Я" is 0xDF and "д" 0xE4 in Windows-1251.
    EXPECT_EQ(sent(), QByteArray("\xDF\xE4"));
}

TEST_F(LinkFixture, SendingOnAClosedPortIsAnError) {
    try {
        // On a closed port the send throws ZatError rather than showing a box, and writes nothing.
        link->pacedSendText("AT\r");
        FAIL() << "expected an error";
    } catch (const ZatError& e) {
        EXPECT_EQ(e.number(), errnum::kPortNotOpen);
    }
    EXPECT_TRUE(port.written().empty());
}

TEST_F(LinkFixture, TimedPauseLetsReceiveEventsRunAndEndsOnTime) {
    // The bytes are due 300 ms into the pause, so they only reach Buffer if the pause pumps
    // receive events.
    port.feedLater(300, "OK");
    const qint64 t0 = clock.nowMs();
    link->pause(1000);
    EXPECT_EQ(clock.nowMs() - t0, 1000);
    EXPECT_EQ(form.Buffer, "4F 4B ");
    // pause_end is set when the timer fires, and the timer is stopped afterwards.
    EXPECT_TRUE(form.pause_end);
    EXPECT_EQ(link->Timer_pause().interval(), 0);
}

TEST_F(LinkFixture, APauseStartedInsideAnotherRestartsTheOneTimerAndEndsBoth) {
    // A tick that pauses while a longer pause is pending: the one timer restarts, and the
    // outer pause ends with the inner one.
    const qint64 t0 = clock.nowMs();
    qint64 innerEnd = -1;
    // The inner pause runs from 200 to 500 ms. Restarting the shared timer cuts the outer 1000 ms
    // pause short, so both pauses return at 500 ms.
    clock.schedule(200, [&] {
        link->pause(300);
        innerEnd = clock.nowMs();
    });
    link->pause(1000);
    EXPECT_EQ(innerEnd - t0, 500);
    EXPECT_EQ(clock.nowMs() - t0, 500);
}

// ---- Exit -------------------------------------------------------------------------------

TEST_F(LinkFixture, ExitAsksTwiceAndSavesOnAnyYes) {
    // answers are the replies given to the questions in order, saves the expected
    // saveConfiguration calls, and questions the number of questions asked.
    struct Case {
        std::vector<Answer> answers;
        int saves;
        std::size_t questions;
    };
    const Case cases[] = {
        {{Answer::Yes}, 1, 1},
        {{Answer::No, Answer::Yes}, 1, 2},
        {{Answer::No, Answer::No}, 0, 2},
    };
    // The same form and link serve every case, so the counters and the scripted dialogs are reset
    // first.
    for (const auto& c : cases) {
        saves = ends = 0;
        dialogs.clear();
        for (Answer a : c.answers) dialogs.queueAnswer(a);
        form.Cmd[1].click();
        EXPECT_EQ(saves, c.saves);
        // The program ends whether or not anything was saved.
        EXPECT_EQ(ends, 1);
        ASSERT_EQ(dialogs.shown().size(), c.questions);
        EXPECT_EQ(dialogs.shown()[0].text, "Сохранить конфигурацию в файл?");
        // The second question is asked only after a "No" to the first.
        if (c.questions == 2) {
            EXPECT_EQ(dialogs.shown()[1].text, "А МОЖЕТ ВСЕ-ТАКИ СОХРАНИТЬ?");
        }
        for (const auto& q : dialogs.shown()) {
            EXPECT_EQ(q.kind, zat::test::ScriptedDialogs::Shown::Kind::Question);
            EXPECT_EQ(q.title, "Выход с конфигуратора");
        }
    }
    // The first steps of the port button run for the exit button too.
    EXPECT_FALSE(form.Check_csd_mode.enabled());
    EXPECT_FALSE(form.txtComSet.enabled());
}

TEST_F(LinkFixture, FailedSaveOnExitShowsTheErrorAndTheProgramGoesOn) {
    // The save hook throws instead of returning. helpShown is not set here, since the exit path
    // does not use it.
    link->setHooks({.saveConfiguration = []() -> bool {
                        throw ZatError(errnum::kFileIo, "Нет доступа к файлу");
                    },
                    .endProgram = [this] { ++ends; }});
    dialogs.queueAnswer(Answer::Yes);
    form.Cmd[1].click();
    // A failed save does not end the program.
    EXPECT_EQ(ends, 0);
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    // 75 is the number carried by the thrown ZatError, shown as the title.
    EXPECT_EQ(boxes[0].title, "Error#75");
    EXPECT_EQ(boxes[0].text, "Нет доступа к файлу");
    EXPECT_EQ(boxes[0].icon, Icon::Critical);
}

}  // namespace
}  // namespace zat::link::test
