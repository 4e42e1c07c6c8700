// The window's write with its check: a device that stores a byte wrongly fails the check,
// and the installer is told which setting; the check box, the progress bar and the glance.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "sim_device.h"
#include "sim_peer.h"
#include "window_fixture.h"

namespace zat::ui::test {
namespace {

class SafeWriteWindow : public WindowWithSimulatedDevice {
  protected:
    void connectDevice() {
        MainWindow& w = open();
        window = &w;
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(connectOpenWindow());
        ASSERT_TRUE(clock.waitUntil([&] { return form().Command_send.enabled(); }, 10000));
    }

    // Notes what the progress bar shows beside every percentage of Label_ok (after the
    // window has taken it).
    void watchProgress() {
        form().Label_ok.observers().add([this] {
            QProgressBar* bar = window->progressBar();
            if (bar->isVisible()) bars.insert(bar->format().section(u' ', 0, 0));
        });
    }
    // Clicks the button, says Yes to the summary, runs until the write and its check end.
    void write() {
        dialogs.queueAnswer(Dialogs::Answer::Yes);
        QTest::mouseClick(widget<QPushButton>(QStringLiteral("Command_send")), Qt::LeftButton);
        const auto& n = program->app().exchange().counters();
        const int acks = n.acknowledgements;
        ASSERT_TRUE(clock.waitUntil(
            [&] {
                return n.verifiesOk + n.verifiesFailed > verified ||
                       (!window->verifyCheck()->isChecked() && n.acknowledgements > acks);
            },
            40000));
        verified = n.verifiesOk + n.verifiesFailed;
        clock.advance(100);
    }

    MainWindow* window = nullptr;
    QSet<QString> bars;
    int verified = 0;
};

TEST_F(SafeWriteWindow, AByteTheDeviceStoresWronglyFailsTheCheckAndNamesTheSetting) {
    device.setCorruptByte(768);  // the first character of the name of input 1
    connectDevice();
    // A line slow enough for the read-back to show its progress at a tick.
    device.setPacing(32, 100);
    watchProgress();
    EXPECT_TRUE(window->verifyCheck()->isChecked()) << "the check is on at start";
    form().Text_short1.setText(QStringLiteral("Kitchen"));
    write();

    EXPECT_EQ(program->app().exchange().counters().acknowledgements, 1);
    EXPECT_EQ(program->app().exchange().counters().verifiesFailed, 1);
    EXPECT_EQ(form().Label_ok.caption(), QStringLiteral("S    :- ("));
    const auto shown = dialogs.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Проверка записи не прошла")));
    // In the installer's words: the label and page of the name of input 1.
    EXPECT_TRUE(shown[0].text.contains(
        QStringLiteral("«Текст для коротких СМС при тревоге, вход 1» (страница «ВХОДЫ И ВЫХОДЫ»)")))
        << shown[0].text.toStdString();
    // The window keeps what the installer wrote, and says the device differs from it.
    EXPECT_EQ(form().Text_short1.text(), QStringLiteral("Kitchen"));
    EXPECT_TRUE(window->stateLine()->text().contains(QStringLiteral("незаписанные изменения")));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
    EXPECT_TRUE(bars.contains(QStringLiteral("запись")));
    EXPECT_TRUE(bars.contains(QStringLiteral("проверка")));
    EXPECT_FALSE(window->progressBar()->isVisible());
}

TEST_F(SafeWriteWindow, AFaithfulWriteVerifiesAndTheCheckBoxTurnsTheCheckOff) {
    connectDevice();
    form().Text_short2.setText(QStringLiteral("Porch"));
    write();
    EXPECT_EQ(form().Label_ok.caption(), QStringLiteral("S    OK"));
    EXPECT_EQ(device.readRequests(), 2);  // the first read and the read-back
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(window->stateLine()->text().contains(QStringLiteral("совпадает с окном")));
    EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral(" *")));

    QTest::mouseClick(window->verifyCheck(), Qt::LeftButton);
    ASSERT_FALSE(program->app().safeWrites().verifyWrites());
    form().Text_short2.setText(QStringLiteral("Shed"));
    write();
    clock.advance(6000);
    EXPECT_EQ(device.writes().size(), 2u);
    EXPECT_EQ(device.readRequests(), 2) << "no read-back with the check off";
}

// The line goes away half way through the blocks of a write, from inside the exchange tick
// that sends them: one box names the loss, no exchange button stays pressed or enabled, the
// port can be opened again, and the ticks that follow show no more boxes.
TEST_F(SafeWriteWindow, ADeviceThatVanishesMidWriteLeavesNoButtonStuck) {
    connectDevice();
    bool lost = false;
    form().Label_ok.observers().add([&] {
        if (form().Label_ok.caption() == QStringLiteral("44%") && !lost) {
            lost = true;
            port.loseLine(QStringLiteral("the device on COM1 went away"));
        }
    });
    dialogs.queueAnswer(Dialogs::Answer::Yes);  // the summary of what the write changes
    QTest::mouseClick(widget<QPushButton>(QStringLiteral("Command_send")), Qt::LeftButton);
    ASSERT_TRUE(clock.waitUntil([&] { return !dialogs.messages().empty(); }, 30000))
        << form().Label_ok.caption().toStdString();
    ASSERT_TRUE(lost);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#8021"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("went away")))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_LT(device.writes().size(), 1u) << "the write never ended";
    EXPECT_FALSE(widget(QStringLiteral("Command_send"))->isEnabled());
    EXPECT_FALSE(widget(QStringLiteral("Command_receiv"))->isEnabled());
    EXPECT_EQ(form().Command_send.backColour(), model::kSystemButtonFace);
    EXPECT_FALSE(form().send_command);
    for (const char* name : {"Cmd(0)", "cmbPort", "Combo_com", "Check_csd_mode"})
        EXPECT_TRUE(widget(QString::fromLatin1(name))->isEnabled()) << name;
    clock.advance(10000);
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

}  // namespace
}  // namespace zat::ui::test
