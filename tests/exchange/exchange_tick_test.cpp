// The exchange tick: what it recognises in Buffer, in which order, what it consumes, and
// the one message it sends for every status frame.
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "hex_text.h"

namespace zat::exchange::test {
namespace {

using hex_text::toSpacedHex;

class ExchangeTick : public ExchangeFixture {};

// The fields are filled before the frame so that any early clearing would show. Text_file_name is
// among them even though it is no setting.
TEST_F(ExchangeTick, FirstStatusFrameSendsTheReadInTheSameTickAndClearsNothingYet) {
    form.Text_short1.setText(QStringLiteral("Sklad"));
    form.Text_short8.setText(QStringLiteral("Okno"));
    form.phone[0].setText(QStringLiteral("+380671234567"));
    form.phone[8].setText(QStringLiteral("+380671234568"));
    form.Check_ring3.setValue(1);
    form.Check_sms2.setValue(1);
    form.Combo_sms4.setListIndex(1);
    form.Text_f_2.setText(QStringLiteral("7"));
    form.Check_tone_on.setValue(1);
    form.Text_file_name.setText(QStringLiteral("obj.php"));
    // With no reply the read stays pending, so the test can look at the window between request and
    // reply.
    device.setReadReplyMode(sim::ReadReplyMode::None);

    deviceFrame();
    runToNextTick();

    EXPECT_EQ(sent(), msg::readRequest());
    EXPECT_TRUE(form.autoload_done);
    EXPECT_FALSE(form.receive_command);
    EXPECT_TRUE(form.link_ok);
    EXPECT_TRUE(form.est_shnur);
    // Nothing is cleared before the reply has come and been taken.
    EXPECT_EQ(form.Text_short1.text(), "Sklad");
    EXPECT_EQ(form.Text_short8.text(), "Okno");
    EXPECT_EQ(form.phone[0].text(), "+380671234567");
    EXPECT_EQ(form.phone[8].text(), "+380671234568");
    EXPECT_EQ(form.Check_ring3.value(), 1);
    EXPECT_EQ(form.Check_sms2.value(), 1);
    EXPECT_EQ(form.Combo_sms4.listIndex(), 1);
    EXPECT_EQ(form.Text_f_2.text(), "7");
    EXPECT_EQ(form.Check_tone_on.value(), 1);
    EXPECT_EQ(form.Text_file_name.text(), "obj.php");
    // The read is under way: the exchange buttons wait for its end.
    EXPECT_FALSE(form.Command_receiv.enabled());
    EXPECT_FALSE(form.Command_send.enabled());

    // Only the first frame of the run reads by itself.
    port.clearWritten();
    // A second frame while the read is still unanswered gets a plain poll, and the device counts a
    // single read request.
    deviceFrame();
    runToNextTick();
    EXPECT_EQ(sent(), msg::poll());
    EXPECT_EQ(device.readRequests(), 1);
}

// Setting autoload_done skips the first-frame read, so every frame here is polled. The captions
// and colour are set to other values first so that the poll visibly restores them.
TEST_F(ExchangeTick, PollEnablesTheButtonsAndBlinksTheLinkIndicator) {
    form.autoload_done = true;
    form.Command_send.setCaption(QStringLiteral("x"));
    form.Command_receiv.setCaption(QStringLiteral("y"));
    form.Command_send.setBackColour(model::kSystemHighlight);
    form.SSTab1.setEnabled(false);
    form.Command_flat.setEnabled(false);
    ASSERT_FALSE(form.Label_link.visible());

    // The indicator's colour is sampled after each of four ticks; it alternates, starting with
    // highlight.
    std::vector<model::Colour> colours;
    for (int i = 0; i < 4; ++i) {
        deviceFrame();
        runToNextTick();
        colours.push_back(form.Label_link.backColour());
    }
    EXPECT_EQ(sent(), msg::poll() + msg::poll() + msg::poll() + msg::poll());
    EXPECT_EQ(colours,
              (std::vector<model::Colour>{model::kSystemHighlight, model::kSystemButtonFace,
                                          model::kSystemHighlight, model::kSystemButtonFace}));
    EXPECT_TRUE(form.Label_link.visible());
    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &form.Command_receiv, &form.Command_send, &form.Command_set_time, &form.SSTab1,
             &form.Command_flat})
        EXPECT_TRUE(e->enabled()) << e->name().toStdString();
    EXPECT_EQ(form.Command_send.caption(), "Записать настройки");
    EXPECT_EQ(form.Command_receiv.caption(), "Считать настройки");
    EXPECT_EQ(form.Command_send.backColour(), model::kSystemButtonFace);
}

// The 19-byte frame arrives as 2, 15 and 1 bytes, so after 18 bytes the end marker still lacks its
// last byte. The final single byte completes it, and the whole buffer is then consumed.
TEST_F(ExchangeTick, FrameSplitAcrossReceiveEventsIsAnsweredOnceItsEndMarkerHasCome) {
    form.autoload_done = true;
    const QByteArray frame = statusFrame();
    for (const QByteArray& piece : {frame.left(2), frame.mid(2, 15), frame.mid(17, 1)}) {
        receive(piece);
        runToNextTick();
        EXPECT_EQ(sent(), QByteArray());
        EXPECT_FALSE(form.link_ok);
    }
    receive(frame.mid(18));
    runToNextTick();
    EXPECT_EQ(sent(), msg::poll());
    EXPECT_TRUE(form.Buffer.isEmpty());
}

TEST_F(ExchangeTick, EndMarkerStandingOnlyBeforeTheStartMarkerIsNoFrame) {
    form.autoload_done = true;
    const QByteArray frame = statusFrame();
    // Puts the four end-marker bytes ahead of the frame's first 15 bytes, which is everything
    // except its own end marker. Nothing may be answered or consumed.
    receive(frame.right(4) + frame.left(15));
    const QString before = form.Buffer;
    runToNextTick();
    EXPECT_EQ(sent(), QByteArray());
    EXPECT_EQ(form.Buffer, before);
}

// The clock reply's time is shown as yy/MM/dd,hh:mm:ss. The version "2h5ab" differs from "2i0", so
// each frame's own text would be the update warning.
TEST_F(ExchangeTick, ClockReplyStaysForTwoStatusFramesThenTheFramesOwnTextComesBack) {
    form.autoload_done = true;
    const QDateTime deviceTime(QDate(2014, 1, 2), QTime(3, 4, 5));
    const QString shown = QStringLiteral("Время Устройства: 14/01/02,03:04:05");
    const QString warning = QStringLiteral("У Вас версия ПО 2h5. ОБНОВИТЕ на 2i0 !!!");
    // The status frame handled in the same tick and the one after it leave it, even over
    // a version warning.
    receive(sim::msg::clockReply(deviceTime) + statusFrame({}, "2h5ab"));
    // The clock reply and the frame arrive together and are handled in one tick, so this counts as
    // the first of the two frames the clock text survives.
    runToNextTick();
    EXPECT_EQ(exchange->lastClockText(), "14/01/02,03:04:05");
    EXPECT_EQ(form.Label_clock.caption(), shown);
    EXPECT_EQ(sent(), msg::poll());
    EXPECT_TRUE(form.Buffer.isEmpty());
    receive(statusFrame({}, "2h5ab"));
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), shown);
    // The third frame shows its own text again: the warning is not hidden for good.
    receive(statusFrame({}, "2h5ab"));
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), warning);
    // A frame with the current version has an empty text, so the caption goes blank.
    receive(statusFrame());
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), "");

    // An exchange started meanwhile empties it at once.
    receive(sim::msg::clockReply(deviceTime) + statusFrame());
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), shown);
    form.Command_receiv.click();
    EXPECT_EQ(form.Label_clock.caption(), "");
    receive(statusFrame());
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), "");
}

// autoload_done stays false here, but no frame comes, so no read is sent.
TEST_F(ExchangeTick, ClockReplyWaitsForOneMoreCharacterAfterItsLastByte) {
    const QByteArray reply = sim::msg::clockReply(QDateTime(QDate(2014, 1, 2), QTime(3, 4, 5)));
    receive(reply);
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), "");
    EXPECT_EQ(exchange->counters().clockReplies, 0);
    // Once any further byte arrives the reply is taken. That byte stays in Buffer as spaced hex:
    // two upper-case digits and a space.
    receive(bytes({0x7E}));
    runToNextTick();
    EXPECT_EQ(form.Label_clock.caption(), "Время Устройства: 14/01/02,03:04:05");
    EXPECT_EQ(form.Buffer, "7E ");
}

// Everything up to a handled message goes; what follows stays for the next search.
TEST_F(ExchangeTick, HandledMessagesAreConsumedWithWhatStoodBeforeThem) {
    form.autoload_done = true;
    // Each line is written into Buffer directly as hex text and the tick handler is called by
    // hand, so neither the port nor the clock takes part.
    struct Case {
        const char* name;
        QByteArray line;
        QString rest;
        QString labelOk;
    };
    // The trailing bytes of each case are what must remain. In the status-frame case that is the
    // start of a next frame that has not yet come.
    const Case cases[] = {
        {"acknowledgement", bytes({0x33, 'A', 'C', 3, 1, 0x12, 0x34}), "12 34 ", "S    OK"},
        {"refusal", bytes({'N', 'K', 2, 6, 'L', 'I'}), "4C 49 ", "S    :- ("},
        {"status frame", statusFrame() + bytes({'L', 'I', 7}), "4C 49 07 ", ""},
        {"read reply",
         sim::msg::readReply(QByteArray(1024, '\0'), {}, QByteArray(31, '\0')) + bytes({1, 2}),
         "01 02 ", "L    OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.Buffer = toSpacedHex(c.line);
        form.Label_ok.setCaption(QString());
        exchange->Timer_period_Timer();
        EXPECT_EQ(form.Buffer, c.rest);
        EXPECT_EQ(form.Label_ok.caption(), c.labelOk);
    }
}

// Each byte takes three characters in Buffer, so the 19-byte frame is 57 characters and the
// 9000-character buffer holds 8943 characters of fill after it.
TEST_F(ExchangeTick, BufferLongerThan9000CharactersIsCutToItsLast6600BeforeAnySearch) {
    form.autoload_done = true;
    const QString frame = toSpacedHex(statusFrame());
    struct Case {
        const char* name;
        QString buffer;
        bool answered;
        qsizetype sizeAfter;
    };
    // 3000 copies of "00 " make exactly 9000 characters.
    const QString fill9000 = QStringLiteral("00 ").repeated(3000);
    // The extra "0" makes 9001 characters, so the cut keeps only the last 6600. A frame at the
    // start is lost, while a frame at the end survives and is consumed with all fill before it.
    const Case cases[] = {
        {"9000 characters stay whole", frame + fill9000.left(9000 - frame.size()), true,
         9000 - frame.size()},
        {"9001 characters lose a frame at their start",
         frame + QStringLiteral("0") + fill9000.left(9000 - frame.size()), false, 6600},
        {"9001 characters keep a frame at their end",
         QStringLiteral("0") + fill9000.left(9000 - frame.size()) + frame, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.clearWritten();
        form.Buffer = c.buffer;
        exchange->Timer_period_Timer();
        EXPECT_EQ(sent() == msg::poll(), c.answered);
        EXPECT_EQ(form.Buffer.size(), c.sizeAfter);
    }
}

// Four requests are made pending at once. Each later frame must carry exactly one of them in the
// fixed order read, write, clock, outputs, and only then a poll.
TEST_F(ExchangeTick, PendingRequestsGoOutOnePerFrameReadWriteClockOutputsThenPoll) {
    form.autoload_done = true;
    deviceFrame();
    runToNextTick();  // a poll enables the buttons
    // A click on cell (10,3) of this grid makes an output request pending, as the assertion
    // checks.
    form.MSFlexGrid_csd_input.click(10, 3);
    ASSERT_TRUE(form.set_output_command);
    form.Command_set_time.click();
    exchange->requestWrite();
    exchange->requestRead();
    ASSERT_TRUE(form.receive_command && form.send_command && form.set_time);

    // Clears the written bytes, has the device send one frame, then runs simulated time until done
    // holds. It gives false if the default 120 s limit passes.
    auto answeredWith = [&](const std::function<bool()>& done) {
        port.clearWritten();
        deviceFrame();
        return runUntil(done);
    };
    const ExchangeCounters& n = exchange->counters();
    EXPECT_TRUE(answeredWith([&] { return n.readRequests == 1; }));
    EXPECT_EQ(sent(), msg::readRequest());
    EXPECT_TRUE(answeredWith([&] { return n.writesSent == 1; }));
    EXPECT_TRUE(sent().startsWith(msg::writeHeader()));
    // The write goes out as one message of 1031 bytes in all.
    EXPECT_EQ(sent().size(), 6 + 1024 + 1);
    EXPECT_TRUE(answeredWith([&] { return n.clockRequests == 1; }));
    EXPECT_TRUE(sent().startsWith(msg::clockHeader()));
    EXPECT_TRUE(answeredWith([&] { return n.outputRequests == 1; }));
    EXPECT_EQ(sent(), msg::outputHeader() + char(0x02));
    // Two polls: the one that enabled the buttons and this one.
    EXPECT_TRUE(answeredWith([&] { return n.polls == 2; }));
    EXPECT_EQ(sent(), msg::poll());
    EXPECT_FALSE(form.receive_command || form.send_command || form.set_time ||
                 form.set_output_command);
    EXPECT_EQ(device.readRequests(), 1);
    EXPECT_EQ(device.writes().size(), 1u);
    EXPECT_EQ(device.clockRequests().size(), 1u);
    EXPECT_EQ(device.outputRequests().size(), 1u);
}

// Each line is too short for a frame's fields. The tick must show one dialog, empty Buffer, give
// the buttons back, keep the pending flags and send nothing.
TEST_F(ExchangeTick, FrameTooShortForItsFieldsTakesTheErrorPathAndTheTickLivesOn) {
    form.autoload_done = true;
    struct Case {
        const char* name;
        QByteArray line;
        QString labelClock;
    };
    // Without a version the caption shows the update text. In the second case a complete frame
    // comes first, and the short "2i0" frame after it is the one handled.
    const Case cases[] = {
        // Start and end marker only, nothing after: no version to read either.
        {"eight bytes", bytes({'L', 'I', 7, 0x55, 'E', 'N', 5, 9}),
         "ОБНОВИТЕ версию ПО на 2i0 !!!"},
        // A version and no state bytes, the newest of two frames.
        {"version only", statusFrame() + bytes({'L', 'I', 7, 0x55, '2', 'i', '0', 'E', 'N', 5, 9}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        port.clearWritten();
        form.set_time = true;
        form.Command_receiv.setEnabled(false);
        form.SSTab1.setEnabled(false);
        receive(c.line);
        runToNextTick();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].text.contains("короче"));
        EXPECT_EQ(form.Label_clock.caption(), c.labelClock);
        EXPECT_TRUE(form.Buffer.isEmpty());
        EXPECT_TRUE(form.Command_receiv.enabled());
        EXPECT_TRUE(form.SSTab1.enabled());
        EXPECT_TRUE(form.set_time);  // flags keep their values
        EXPECT_EQ(sent(), QByteArray());
    }
    // One counted tick error per case, while the tick itself goes on working.
    EXPECT_EQ(exchange->counters().tickErrors, 2);

    // The next whole frame carries the request that was left pending.
    deviceFrame();
    // The set_time flag that survived the error ticks is sent with this whole frame and then
    // cleared.
    runToNextTick();
    EXPECT_TRUE(sent().startsWith(msg::clockHeader()));
    EXPECT_FALSE(form.set_time);
}

// With the default version these four state bytes fall at offsets 9 to 12 and spell out the end
// marker's bytes ahead of the real marker at 15 to 18.
TEST_F(ExchangeTick, StateBytesThatLookLikeTheEndMarkerDoNotEndTheFrame) {
    form.autoload_done = true;
    StatusFields f;
    f.analogTenths = 0x45;  // 6.9 V
    f.supplyTenths = 0x4E;  // 7.8 V
    f.inputs = 0x05;
    f.temperature = 0x09;
    const QByteArray frame = statusFrame(f);
    receive(frame.left(17));  // the real end marker has not come yet
    runToNextTick();
    EXPECT_EQ(sent(), QByteArray());
    // The supply byte 0x4E is 78 tenths, shown as "+7.8V". The temperature byte 9 is shown as "9".
    // The added 0x42 stays behind as "42 ".
    receive(frame.mid(17) + bytes({0x42}));
    runToNextTick();
    EXPECT_EQ(sent(), msg::poll());
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(12, 2), "9");
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(14, 2), "+7.8V");
    EXPECT_EQ(form.Buffer, "42 ");
    EXPECT_TRUE(dialogs.messages().empty());
}

// No frame comes in the first part, so the clock request made by the click cannot go out.
TEST_F(ExchangeTick, ClockTimeOutGivesTheButtonsBackOnlyWhenNoFrameCame) {
    form.Command_set_time.setEnabled(true);
    form.SSTab1.setEnabled(false);
    form.Command_set_time.click();
    EXPECT_TRUE(form.set_time);
    EXPECT_FALSE(form.Command_set_time.enabled());
    // At 39999 ms the 40 s time-out has not fired and the buttons are still held.
    clock.advance(39999);
    EXPECT_FALSE(form.Command_receiv.enabled());
    // At exactly 40000 ms the time-out fires once, stops its timer and gives every exchange button
    // back.
    clock.advance(1);
    EXPECT_EQ(exchange->Timer_time_out().interval(), 0);
    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &form.Command_receiv, &form.Command_send, &form.Command_set_time, &form.SSTab1,
             &form.Command_flat})
        EXPECT_TRUE(e->enabled()) << e->name().toStdString();
    EXPECT_TRUE(form.set_time);  // still pending for the device's first frame

    // A frame within the 40 s sends the clock request and the time-out leaves the buttons.
    form.autoload_done = true;
    form.Command_set_time.click();
    deviceFrame();
    runToNextTick();
    EXPECT_EQ(exchange->counters().clockRequests, 1);
    // Here a frame carried the clock request before the 40 s passed, so the time-out leaves the
    // buttons disabled.
    clock.advance(40000);
    EXPECT_FALSE(form.Command_set_time.enabled());
    EXPECT_FALSE(form.Command_receiv.enabled());
}

}  // namespace
}  // namespace zat::exchange::test
