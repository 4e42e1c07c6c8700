// The configurator assembled without widgets: the start-up of its window, the caption file
// at the end of it, the logo, and the timers that drive the link and the exchange.
#include "configurator_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "cp1251.h"
#include "fake_serial_port.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_peer.h"
#include "zat_error.h"

namespace zat::app {
namespace {

using zat::test::ScriptedDialogs;

// The start-up question the tests expect, compared in full against the shown text.
const QString kQuestion =
    QStringLiteral("В приборе залита альтернативная прошивка Duzizuravid 2i0?");

// Each test gets a fresh temporary program folder, a simulated clock, a fake port driven by that
// clock, and scripted dialogs. The dialogs record every box shown and answer questions from a
// queue.
class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reads keep backups in the standard data folder: the test one.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dir.isValid());
    }

    // Replaces any earlier app. A missing loadLogo hook records the path and reports no logo.
    // endProgram is always replaced, so tests see the program end only through ended.
    ConfiguratorApp& make(ConfiguratorApp::Hooks hooks = {}) {
        if (!hooks.loadLogo)
            hooks.loadLogo = [this](const QString& path) {
                logoPaths << path;
                return false;
            };
        hooks.endProgram = [this] { ++ended; };
        app = std::make_unique<ConfiguratorApp>(port, clock, dialogs, dir.path(), hooks);
        return *app;
    }

    QString captionPath() const { return dir.filePath(QStringLiteral("e_c_2i0.txt")); }
    // An absent file reads as empty bytes, so comparisons still work when no file was written.
    QByteArray captionBytes() const {
        QFile f(captionPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeCaptionFile(const QByteArray& bytes) const {
        QFile f(captionPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A complete caption file with the built-in captions, except the window title.
    QByteArray captionFileTitled(const QString& title) {
        // A throwaway app starts once in the same folder so the program writes its own caption
        // file. The error box that the first start shows is then cleared from the dialogs.
        ConfiguratorApp first(port, clock, dialogs, dir.path());
        first.startUp(ConfiguratorApp::StartQuestion::AnsweredYes);
        dialogs.clear();
        QByteArray bytes = captionBytes();
        const QByteArray builtIn = cp1251::encode(first.form().Caption);
        // The match includes the encoded built-in caption after the tab, so only the title line
        // changes; the file is in cp1251.
        bytes.replace("Form1.Caption\t" + builtIn, "Form1.Caption\t" + cp1251::encode(title));
        return bytes;
    }

    QTemporaryDir dir;
    zat::test::SimClock clock;
    // Declared after clock because it is built from it, and members initialise in declaration
    // order.
    zat::test::FakeSerialPort port{clock};
    ScriptedDialogs dialogs;
    std::unique_ptr<ConfiguratorApp> app;
    QStringList logoPaths;
    int ended = 0;
};

// No and Cancel must behave alike. Each round clears the dialogs and builds a new app.
TEST_F(AppFixture, AnyAnswerButYesEndsTheStartUpBeforeAnythingIsBuilt) {
    for (Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Cancel}) {
        dialogs.clear();
        dialogs.queueAnswer(answer);
        ConfiguratorApp& a = make();
        EXPECT_FALSE(a.startUp());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const auto& q = dialogs.shown()[0];
        EXPECT_EQ(q.kind, ScriptedDialogs::Shown::Kind::Question);
        EXPECT_EQ(q.title, QStringLiteral("Вход в конфигуратор"));
        EXPECT_EQ(q.text, kQuestion);
        // Nothing of the start-up ran: no caption file, no logo, lists still unchosen.
        EXPECT_FALSE(QFile::exists(captionPath()));
        EXPECT_TRUE(logoPaths.isEmpty());
        // A list index of -1 shows the start-up never filled or chose the port list.
        EXPECT_EQ(a.form().cmbPort.listIndex(), -1);
    }
}

TEST_F(AppFixture, YesOnTheCommandLineSkipsTheQuestionOnly) {
    writeCaptionFile(captionFileTitled(QStringLiteral("Мой конфигуратор")));
    ConfiguratorApp& a = make();
    // AnsweredYes skips only the question; the caption file is still read, as the title shows.
    EXPECT_TRUE(a.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(a.startUpComplete());
    EXPECT_EQ(a.form().Caption, QStringLiteral("Мой конфигуратор"));
}

TEST_F(AppFixture, FirstStartReportsTheMissingCaptionFileOnceWritesItAndKeepsTheFactoryState) {
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    ConfiguratorApp& a = make();
    ASSERT_TRUE(a.startUp());

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The missing caption file is reported once, under the title "Error#53", the kFileNotFound
    // number.
    EXPECT_EQ(messages[0].title, QStringLiteral("Error#53"));
    EXPECT_EQ(messages[0].icon, Dialogs::Icon::Critical);
    EXPECT_EQ(a.captionOutcome(), files::CaptionFileOutcome::Created);
    // Even though the file was created, this first start does not count as complete.
    EXPECT_FALSE(a.startUpComplete());

    const QByteArray file = captionBytes();
    EXPECT_TRUE(file.contains("Form1.Caption\t" + cp1251::encode(a.form().Caption) + "\r\n"));
    // Every line ends with CR LF, and the total number of lines is checked exactly.
    EXPECT_EQ(file.count("\r\n"), 8 + 85);

    model::Form& f = a.form();
    // The form keeps its factory choices, with the GPRS fields disabled because GPRS is off.
    EXPECT_EQ(f.Check_zero6.listIndex(), 0);
    EXPECT_EQ(f.Check_zero8.listIndex(), 0);
    EXPECT_EQ(f.Check_gprs.value(), 0);
    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &f.Text_apn_sim1, &f.Text_ip, &f.Text_port, &f.Text_gprs_period, &f.Check_on_line})
        EXPECT_FALSE(e->enabled()) << e->fullName().toStdString();
    EXPECT_FALSE(f.Text_Tds.enabled());
    EXPECT_FALSE(f.MSFlexGrid_active_unch.visible());
    EXPECT_EQ(f.Text_z[0].text(), QStringLiteral("Zon1"));
    EXPECT_EQ(f.Text_short7.text(), QStringLiteral("ZONA7"));
    EXPECT_EQ(f.Combo_mic.listIndex(), 1);
    // The analogue caption follows the threshold written last.
    EXPECT_TRUE(f.Label_adc.caption().contains(QStringLiteral("3")));

    // The next start reads the file it left behind without a word.
    dialogs.clear();
    // A second app on the same folder reads the file the first one wrote, with no box and a
    // complete start.
    ConfiguratorApp second(port, clock, dialogs, dir.path());
    ASSERT_TRUE(second.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(second.startUpComplete());
}

TEST_F(AppFixture, MissingLogoLeavesItsPlaceEmptyWithoutAMessage) {
    writeCaptionFile(captionFileTitled(QStringLiteral("Т")));
    ConfiguratorApp& a = make();
    ASSERT_TRUE(a.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    // The logo is tried exactly once, as logo.jpg in the program folder, and its failure shows no
    // message.
    ASSERT_EQ(logoPaths.size(), 1);
    EXPECT_EQ(logoPaths[0], QDir(dir.path()).filePath(QStringLiteral("logo.jpg")));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(a.logoLoaded());
    EXPECT_TRUE(a.form().Image1.drawing().isEmpty());
    // The caption file after it was still read.
    EXPECT_EQ(a.form().Caption, QStringLiteral("Т"));

    ConfiguratorApp::Hooks withLogo;
    withLogo.loadLogo = [](const QString&) { return true; };
    // A hook that reports success makes the picture box hold the logo.
    ConfiguratorApp b(port, clock, dialogs, dir.path(), withLogo);
    ASSERT_TRUE(b.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    EXPECT_TRUE(b.logoLoaded());
    EXPECT_EQ(b.form().Image1.drawing(), QStringLiteral("logo"));
}

TEST_F(AppFixture, AFailureBeforeTheCaptionStepIsShownSkipsTheRestAndKeepsTheInstallersFile) {
    const QByteArray mine = captionFileTitled(QStringLiteral("Мои подписи"));
    writeCaptionFile(mine);
    ConfiguratorApp::Hooks hooks;
    // The hook throws mid start-up, as an unreadable picture would.
    hooks.loadLogo = [](const QString&) -> bool {
        throw ZatError(errnum::kFileIo, QStringLiteral("picture unreadable"));
    };
    ConfiguratorApp& a = make(hooks);
    ASSERT_TRUE(a.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The caught error's number goes into the title and its description into the text.
    EXPECT_EQ(messages[0].title, QStringLiteral("Error#75"));
    EXPECT_EQ(messages[0].text, QStringLiteral("picture unreadable"));
    EXPECT_EQ(a.captionOutcome(), files::CaptionFileOutcome::LeftAlone);
    // The caption step was skipped and the installer's file was not replaced.
    EXPECT_NE(a.form().Caption, QStringLiteral("Мои подписи"));
    // The installer's file is left byte for byte as it was.
    EXPECT_EQ(captionBytes(), mine);
    // Everything before the failure is in place.
    EXPECT_EQ(a.form().Text_short1.text(), QStringLiteral("ZONA1"));
}

// Grid sizes are checked in twips, row heights and column widths alike.
TEST_F(AppFixture, StartUpShapesTheGridsInTwips) {
    writeCaptionFile(captionFileTitled(QStringLiteral("Т")));
    ConfiguratorApp& a = make();
    ASSERT_TRUE(a.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    model::Form& f = a.form();
    struct Size {
        model::Grid* grid;
        bool row;  // row height, else column width
        int index;
        int twips;
    };
    const Size sizes[] = {
        {&f.MSFlexGrid_gprs_label, false, 0, 2250},
        {&f.MSFlexGrid_gprs_label, true, 4, 330},
        {&f.MSFlexGrid_pins, false, 0, 300},
        {&f.MSFlexGrid_pins, false, 1, 1380},
        {&f.MSFlexGrid_pins, true, 0, 1},
        {&f.MSFlexGrid_pins, true, 1, 1},
        {&f.MSFlexGrid_pins, true, 2, 480},
        {&f.MSFlexGrid_pins, true, 11, 480},
        {&f.MSFlexGrid_active_unch, false, 0, 260},
        {&f.MSFlexGrid_sms_command, true, 7, 360},
        {&f.MSFlexGrid_zone_number, true, 7, 355},
        {&f.MSFlexGrid_out_number, false, 0, 180},
        {&f.MSFlexGrid_inputs_properties, true, 0, 1},
        {&f.MSFlexGrid_inputs_properties, true, 8, 360},
        {&f.MSFlexGrid_inputs_properties, false, 13, 360},
        {&f.MSFlexGrid_inputs_to_out, true, 3, 360},
        {&f.MSFlexGrid_input_oxr, false, 0, 850},
        {&f.MSFlexGrid_dtmf_oxr, false, 8, 260},
        {&f.MSFlexGrid_owner_call, true, 0, 760},
        {&f.MSFlexGrid_owner_call, false, 3, 1200},
        {&f.MSFlexGrid_call_to_owner, false, 7, 210},
        {&f.MSFlexGrid_owners_, true, 0, 540},
        {&f.MSFlexGrid_owners, false, 1, 1700},
        {&f.MSFlexGrid_z_o, true, 8, 360},
        {&f.MSFlexGrid_z_o, false, 7, 260},
        {&f.MSFlexGrid_csd_input, false, 1, 3500},
        {&f.MSFlexGrid_csd_input, false, 3, 1200},
        {&f.MSFlexGrid_temperature, false, 0, 1150},
        {&f.MSFlexGrid_temperature, false, 8, 260},
        {&f.MSFlexGrid_temperature, false, 9, 700},
    };
    // On failure, each check names the grid, the row or column, and the index.
    for (const Size& s : sizes)
        EXPECT_EQ(s.row ? s.grid->rowHeight(s.index) : s.grid->colWidth(s.index), s.twips)
            << s.grid->name().toStdString() << (s.row ? " row " : " col ") << s.index;

    EXPECT_EQ(f.MSFlexGrid_pins.cell(2, 1), QStringLiteral("  выход3"));
    EXPECT_EQ(f.MSFlexGrid_pins.cell(11, 0), QStringLiteral("1"));
    EXPECT_EQ(f.MSFlexGrid_csd_input.cell(15, 0), QStringLiteral("ADC, В"));
    EXPECT_EQ(f.MSFlexGrid_temperature.cell(0, 9), QStringLiteral("e-mail"));
    EXPECT_EQ(f.cmbPort.listIndex(), 0);
    // The port list holds 16 entries and the first is chosen.
    EXPECT_EQ(f.cmbPort.listCount(), 16);
}

TEST_F(AppFixture, TheExchangeTickAnswersTheFirstStatusFrameWithTheReadRequest) {
    writeCaptionFile(captionFileTitled(QStringLiteral("Т")));
    ConfiguratorApp& a = make();
    ASSERT_TRUE(a.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    // The exchange tick runs every 2000 ms.
    EXPECT_EQ(a.Timer_period().interval(), 2000);

    sim::SimDevice device(clock);
    device.setStatusIntervalMs(0);
    // The simulated device answers what the port transmits, and its replies are fed back in as
    // received bytes.
    sim::attach(
        device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
        [this](const QByteArray& b) { port.feed(b); });
    // The first command button opens the port, as the assertion after it checks.
    a.form().Cmd[0].click();
    ASSERT_TRUE(port.isOpen());
    device.sendStatusNow();
    // 2001 ms passes one 2000 ms tick, so that tick sees the status frame and sends exactly one
    // read request.
    clock.advance(2001);
    EXPECT_EQ(device.readRequests(), 1);
    EXPECT_TRUE(a.form().autoload_done);
    // The device is local and dies first, so the port must drop its callback into it before the
    // fixture outlives it.
    port.setOnTransmit({});
}

TEST_F(AppFixture, LeavingWithoutSavingEndsTheProgram) {
    writeCaptionFile(captionFileTitled(QStringLiteral("Т")));
    ConfiguratorApp& a = make();
    ASSERT_TRUE(a.startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
    // Two No answers: one for the first question, one for the second question that asks again
    // about saving.
    dialogs.queueAnswer(Dialogs::Answer::No);
    dialogs.queueAnswer(Dialogs::Answer::No);
    a.form().Cmd[1].click();
    EXPECT_EQ(ended, 1);
    // Ending the program stops the exchange timer, so its interval reads 0.
    EXPECT_EQ(a.Timer_period().interval(), 0);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("А МОЖЕТ ВСЕ-ТАКИ СОХРАНИТЬ?"));
}

}  // namespace
}  // namespace zat::app
