// The window when the line drops, a read fails, the port does not open or the installer
// leaves: the settings in the window are never lost and the window never gets stuck.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "configurator_app.h"
#include "fake_serial_port.h"
#include "image_encoder.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_peer.h"

namespace zat::app {
namespace {

using zat::test::ScriptedDialogs;

// What the click of "Считать настройки" used to clear at once, plus the file name.
std::string readSensitiveSettings(model::Form& f) {
    // Gathers, for each of the 8 inputs, the short text, ring flag, SMS flag, SMS list index and F
    // text, then every phone, the tone flag and the file name. They are joined with '|' so that
    // one string comparison catches a change to any of them.
    QStringList s;
    for (int k = 1; k <= 8; ++k)
        s << f.textShort(k).text() << QString::number(f.checkRing(k).value())
          << QString::number(f.checkSms(k).value()) << QString::number(f.comboSms(k).listIndex())
          << f.textF(k).text();
    for (const auto& p : f.phone) s << p.text();
    s << QString::number(f.Check_tone_on.value()) << f.Text_file_name.text();
    return s.join(u'|').toStdString();
}

// Each test gets a new app in a temporary folder, over a fake port, a simulated clock and scripted
// dialogs. Nothing waits on real time: every test moves the clock itself.
class FieldSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ConfiguratorApp::Hooks hooks;
        // Counts the calls of endProgram, so the leaving test can tell whether the window ended
        // without anything actually quitting.
        hooks.endProgram = [this] { ++ended; };
        app = std::make_unique<ConfiguratorApp>(port, clock, dialogs, dir.path(), hooks);
        ASSERT_TRUE(app->startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
        dialogs.clear();  // the first start's caption file box
        // The simulated device is attached only after start-up and the clearing of the dialogs.
        // The device sends its bytes through port.feed, and the port hands the window's
        // transmissions to the device's sink.
        sim::attach(
            device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) { port.feed(b); });
    }
    // Drops the device's sink from the port, so no bytes pass between them while the fixture is
    // torn down.
    void TearDown() override { port.setOnTransmit({}); }

    model::Form& form() { return app->form(); }

    // Edits of the installer that a read would replace.
    void editSettings() {
        model::Form& f = form();
        f.textShort(1).setText(QStringLiteral("KITCHEN"));
        f.checkRing(2).setValue(1);
        f.checkSms(3).setValue(1);
        f.comboSms(4).setListIndex(1);
        f.phone[1].setText(QStringLiteral("+380671234567"));
        f.textF(1).setText(QStringLiteral("5"));
        f.Check_tone_on.setValue(1);
    }

    // Steps the simulated clock 50 ms at a time until the predicate holds or the limit is reached;
    // the default 60000 ms allows up to 1200 steps. The predicate is checked once more at the end,
    // so a condition that turns true on the last step still counts.
    bool runUntil(const std::function<bool()>& pred, qint64 limitMs = 60000) {
        for (qint64 t = 0; t < limitMs && !pred(); t += 50) clock.advance(50);
        return pred();
    }

    // The port opened and the automatic read under way, part of the reply in.
    void openAndStartSlowRead() {
        device.setPacing(32, 100);  // the reply takes about 3.4 s
        form().Cmd[0].click();
        ASSERT_TRUE(port.isOpen());
        // Waits for exactly one read request and a progress caption that ends in '%' but is
        // neither "5%" nor "100%". This stops the wait in the middle of the reply rather than at
        // either end of it.
        ASSERT_TRUE(runUntil([&] {
            const QString c = form().Label_ok.caption();
            return device.readRequests() == 1 && c.endsWith(u'%') && c != QStringLiteral("5%") &&
                   c != QStringLiteral("100%");
        }));
    }

    // Members are built in this order: the clock before the port and the device, which take it in
    // their constructors. The app is declared last, so it is destroyed before everything it uses.
    QTemporaryDir dir;
    zat::test::SimClock clock;
    zat::test::FakeSerialPort port{clock};
    ScriptedDialogs dialogs;
    sim::SimDevice device{clock};
    std::unique_ptr<ConfiguratorApp> app;
    int ended = 0;
};

TEST_F(FieldSafety, ALineLostDuringAReadKeepsTheSettingsAndTheWindowCanOpenThePortAgain) {
    editSettings();
    const std::string before = readSensitiveSettings(form());
    openAndStartSlowRead();
    // Checked while the reply is still coming in, before the line is lost.
    EXPECT_EQ(readSensitiveSettings(form()), before) << "cleared before the reply was in";

    port.loseLine(QStringLiteral("Связь с портом COM1 потеряна"));
    clock.advance(10000);  // ticks come and go with the port closed

    model::Form& f = form();
    // After the loss and 10 s of ticks, no setting has moved from its value before the read.
    EXPECT_EQ(readSensitiveSettings(f), before);
    // The loss raises exactly one box. Its title is Error#8021, and its text names the lost port
    // and points to the connect button.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#8021"));
    EXPECT_TRUE(
        dialogs.messages()[0].text.contains(QStringLiteral("Связь с портом COM1 потеряна")));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("Соединиться (открыть порт)")));
    // The connect button, the port and flow controls, the modem check, the tabs, the flat button
    // and the save button all stay usable, so the installer can reconnect or save.
    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &f.Cmd[0], &f.cmbPort, &f.Combo_com, &f.Check_csd_mode, &f.SSTab1, &f.Command_flat,
             &f.Command_save_gprs})
        EXPECT_TRUE(e->enabled()) << e->name().toStdString();
    // The device commands are off while the port is closed.
    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &f.Command_receiv, &f.Command_send, &f.Command_set_time})
        EXPECT_FALSE(e->enabled()) << e->name().toStdString();
    // The send button has lost any highlight colour it had.
    EXPECT_EQ(f.Command_send.backColour(), model::kSystemButtonFace);
    // Every pending command flag and the receive buffer are cleared, so nothing left from the
    // exchange that was cut short reaches the next connection.
    EXPECT_FALSE(f.receive_command || f.send_command || f.set_time || f.set_output_command);
    EXPECT_TRUE(f.Buffer.isEmpty());

    // The cable is back: the same window opens the port, and a write goes through.
    device.setPacing(0, 0);
    // The same window, with no restart, opens the port again; waiting for the send button means
    // the automatic read has finished.
    f.Cmd[0].click();
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(runUntil([&] { return f.Command_send.enabled(); }));
    dialogs.queueAnswer(Dialogs::Answer::Yes);  // the summary of what the write changes
    f.Command_send.click();
    // Acknowledged, then read back and found the same: the buttons come back.
    ASSERT_TRUE(runUntil([&] {
        return f.Label_ok.caption() == QStringLiteral("S    OK") && f.Command_send.enabled();
    }));
    // Exactly one write reached the device, and the device accepted it. It holds the image the
    // window encodes now.
    ASSERT_EQ(device.writes().size(), 1u);
    EXPECT_TRUE(device.writes()[0].accepted);
    EXPECT_EQ(device.writes()[0].image, image::encodeImage(f));
    EXPECT_EQ(f.Command_send.backColour(), model::kSystemButtonFace);
    // The message count is still the one from the loss, so the reconnect and the write showed no
    // boxes.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(FieldSafety, ASaveDuringAReadSavesWhatTheWindowHoldsAndTheReadThenReplacesIt) {
    editSettings();
    const QByteArray edited = image::encodeImage(form());
    openAndStartSlowRead();

    // queueFile gives the save dialog this path as its answer.
    const QString path = dir.filePath(QStringLiteral("during.php"));
    dialogs.queueFile(path);
    form().Command_save_gprs.click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file holds the window's edited image, as upper-case hex, and not the reply that was
    // partly read.
    EXPECT_TRUE(saved.readAll().contains(edited.toHex().toUpper()));

    // Once the read completes, it replaces the window with the device's image and the flat button
    // is usable again.
    ASSERT_TRUE(runUntil([&] { return form().Label_ok.caption() == QStringLiteral("L    OK"); }));
    EXPECT_EQ(image::encodeImage(form()), device.image());
    EXPECT_TRUE(form().Command_flat.enabled());
}

TEST_F(FieldSafety, AReadWithABadChecksumLeavesEverySettingAsItWas) {
    editSettings();
    const std::string before = readSensitiveSettings(form());
    device.setReadReplyMode(sim::ReadReplyMode::BadChecksum);
    form().Cmd[0].click();
    // The caption "L    :- (" ends the read that failed its checksum; the window has taken nothing
    // from it.
    ASSERT_TRUE(runUntil([&] { return form().Label_ok.caption() == QStringLiteral("L    :- ("); }));
    EXPECT_EQ(readSensitiveSettings(form()), before);
}

TEST_F(FieldSafety, APortThatDoesNotOpenLeavesThePortControlsUsable) {
    // The failed open is tried once in cable mode and once in modem mode.
    for (const bool csd : {false, true}) {
        SCOPED_TRACE(csd ? "modem" : "cable");
        model::Form& f = form();
        f.Check_csd_mode.setValue(csd ? 1 : 0);
        // Recorded before the click, because txtComSet's enabled state depends on the mode. A
        // failed open must leave it as it was, not force it either way.
        const bool comSet = f.txtComSet.enabled();
        // Only the next open fails, with code 8002.
        port.failNextOpen(8002, QStringLiteral("no device"));
        f.Cmd[0].click();
        ASSERT_FALSE(port.isOpen());
        EXPECT_TRUE(f.Check_csd_mode.enabled());
        EXPECT_EQ(f.txtComSet.enabled(), comSet);
        EXPECT_TRUE(f.Cmd[0].enabled());
        EXPECT_TRUE(f.cmbPort.enabled());
        // The settings text still accepts an edit after the failure.
        f.txtComSet.setText(QStringLiteral("9600,n,8,1"));
        EXPECT_EQ(f.txtComSet.text(), QStringLiteral("9600,n,8,1"));
    }
    // And the next try opens.
    form().Check_csd_mode.setValue(0);
    form().Cmd[0].click();
    EXPECT_TRUE(port.isOpen());
}

TEST_F(FieldSafety, LeavingEndsOnlyWhenNothingTheInstallerAskedToSaveIsLost) {
    using A = Dialogs::Answer;
    const QString good = dir.filePath(QStringLiteral("leaving.php"));
    // A path inside a folder that does not exist, so saving to it fails.
    const QString unwritable = dir.filePath(QStringLiteral("no-such-folder/leaving.php"));
    // Each case gives the answers queued in order for the window's questions, the save dialog's
    // answer if one is expected, and whether the program should end.
    const struct {
        const char* name;
        std::vector<A> answers;
        std::optional<QString> file;  // the file dialog's answer; empty string cancels
        // When true, endProgram must have been called exactly once.
        bool ends;
    } cases[] = {
        {"yes, saved", {A::Yes}, good, true},
        {"yes, dialog cancelled", {A::Yes}, QString(), false},
        {"yes, file not writable", {A::Yes}, unwritable, false},
        {"no, then yes, cancelled", {A::No, A::Yes}, QString(), false},
        {"no, then yes, saved", {A::No, A::Yes}, good, true},
        {"no, no", {A::No, A::No}, std::nullopt, true},
    };
    model::Form& f = form();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ended is reset and the good file removed before each case, so a file found afterwards
        // was saved by that case.
        ended = 0;
        QFile::remove(good);
        for (A a : c.answers) dialogs.queueAnswer(a);
        if (c.file) dialogs.queueFile(*c.file);
        // Recorded before the click: an exit that is called off must leave the modem check's
        // enabled state unchanged.
        const bool csdEnabled = f.Check_csd_mode.enabled();
        f.Cmd[1].click();
        EXPECT_EQ(ended, c.ends ? 1 : 0);
        // The file is checked only in cases that both ended and had a file answer; "no, no" ends
        // without saving anything.
        if (c.file && c.ends) {
            EXPECT_TRUE(QFile::exists(good));
        }
        if (!c.ends) {
            EXPECT_EQ(f.Check_csd_mode.enabled(), csdEnabled);
        }
    }
}

TEST_F(FieldSafety, TextTheModemWouldTakeAsCommandsIsRefusedAndNothingIsSent) {
    device.setLinked(false);  // a modem that answers nothing, and no device behind it
    model::Form& f = form();
    f.Check_csd_mode.setValue(1);
    f.Cmd[0].click();
    // Waits up to 10 s for the dial button to become usable.
    ASSERT_TRUE(runUntil([&] { return f.Cmd_atd.enabled(); }, 10000));
    clock.advance(5000);  // the modem's initialisation is over
    // The written bytes and the dialogs are cleared here, so the checks below see only what the
    // refused cases produce.
    port.clearWritten();
    dialogs.clear();

    // The numbers and texts carry a quote, a CR, a ';', a Ctrl-Z (0x1a) and a CR LF. "ARM\x1a" and
    // "ATD0" are split into two literals because otherwise the hex escape would swallow the A that
    // follows.
    const struct {
        QString number, text;
        bool sms;
    } cases[] = {
        {"+38067\"\rATD0", "Xenzwi6f", false},
        {"+38067;+CFUN=0", "Xenzwi6f", false},
        {"0671234567;", "Xenzwi6f", false},
        {"+38067\"\rATD0", "Xenzwi6f", true},
        {"+380671234567",
         "ARM\x1a"
         "ATD0",
         true},
        {"+380671234567", "ARM\r\nATH", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString() + " / " + c.text.toStdString());
        dialogs.clear();
        f.Text_zat_phone.setText(c.number);
        f.Text_sms.setText(c.text);
        (c.sms ? f.Command_send_sms : f.Cmd_atd).click();
        // 20 s pass after each click, so any send that was only delayed would show up in the
        // written bytes.
        clock.advance(20000);
        EXPECT_TRUE(port.writtenBytes().isEmpty()) << port.writtenBytes().toHex(' ').toStdString();
        // Each refusal shows exactly one box, titled Error#5. The dialogs are cleared at the start
        // of each pass, and both send buttons stay usable afterwards.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#5"));
        EXPECT_TRUE(f.Cmd_atd.enabled());
        EXPECT_TRUE(f.Command_send_sms.enabled());
    }
}

}  // namespace
}  // namespace zat::app
