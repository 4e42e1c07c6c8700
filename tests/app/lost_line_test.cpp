// A line lost under the window: nothing that was waiting on the device it led to (an open
// question included) acts on the device found there next, and the installer is told what
// the loss cut short.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

#include "configurator_app.h"
#include "fake_serial_port.h"
#include "image_encoder.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_peer.h"

namespace zat::app {
namespace {

// Scripted dialogs in which the port's events can run while a question is open, as they
// do under a real modal box.
class DialogsWithEvents : public zat::test::ScriptedDialogs {
  public:
    Answer question(const QString& text, const QString& title, bool defaultNo) override {
        if (auto during = std::exchange(duringNextQuestion, {})) during();
        return ScriptedDialogs::question(text, title, defaultNo);
    }
    std::function<void()> duringNextQuestion;
};

class LostLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<ConfiguratorApp>(port, clock, dialogs, dir.path());
        ASSERT_TRUE(app->startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
        app->safeWrites().setBackupFolder(dir.filePath(QStringLiteral("backups")));
        dialogs.clear();  // the first start's caption file box
        sim::attach(
            device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) { port.feed(b); });
    }
    void TearDown() override { port.setOnTransmit({}); }

    model::Form& form() { return app->form(); }

    bool runUntil(const std::function<bool()>& pred, qint64 limitMs = 60000) {
        for (qint64 t = 0; t < limitMs && !pred(); t += 50) clock.advance(50);
        return pred();
    }

    // The port opened and the first read of the device in.
    void connectAndRead() {
        form().Cmd[0].click();
        ASSERT_TRUE(port.isOpen());
        ASSERT_TRUE(runUntil([&] { return form().Command_send.enabled(); }));
    }

    std::vector<zat::test::ScriptedDialogs::Shown> questions() const {
        std::vector<zat::test::ScriptedDialogs::Shown> q;
        for (const auto& s : dialogs.shown())
            if (s.kind == zat::test::ScriptedDialogs::Shown::Kind::Question) q.push_back(s);
        return q;
    }

    QTemporaryDir dir;
    zat::test::SimClock clock;
    zat::test::FakeSerialPort port{clock};
    DialogsWithEvents dialogs;
    sim::SimDevice device{clock};
    std::unique_ptr<ConfiguratorApp> app;
};

TEST_F(LostLine, AWriteAnsweredAfterTheLineWasLostIsVoidAndTheNextDeviceIsReadAndAskedFirst) {
    connectAndRead();
    model::Form& f = form();
    f.textShort(1).setText(QStringLiteral("KITCHEN"));

    // The change summary is open when device A is unplugged; the installer answers Yes.
    dialogs.duringNextQuestion = [&] {
        port.loseLine(QStringLiteral("Связь с портом COM1 потеряна"));
        clock.advance(100);
    };
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    f.Command_send.click();
    EXPECT_FALSE(f.send_command) << "the answer belonged to the device that is gone";
    EXPECT_FALSE(port.isOpen());

    // Device B on the same port: the window does not write into it by itself.
    QByteArray other = device.image();
    other[300] = char(other[300] ^ 0x5A);
    device.setImage(other);
    const int readsBefore = device.readRequests();
    f.Cmd[0].click();
    ASSERT_TRUE(port.isOpen());
    clock.advance(10000);
    EXPECT_TRUE(device.writes().empty());
    EXPECT_EQ(device.readRequests(), readsBefore);
    ASSERT_TRUE(f.Command_send.enabled());

    // A write now reads B first (into a backup, not into the window), then asks.
    const size_t questionsBefore = questions().size();
    const QString backupOfA = app->safeWrites().lastBackup();
    QString backupAtQuestion;
    dialogs.duringNextQuestion = [&] { backupAtQuestion = app->safeWrites().lastBackup(); };
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    f.Command_send.click();
    EXPECT_EQ(questions().size(), questionsBefore) << "asked before B was read";
    ASSERT_TRUE(runUntil([&] { return !device.writes().empty(); }));
    EXPECT_EQ(device.readRequests(), readsBefore + 1);
    EXPECT_FALSE(backupAtQuestion.isEmpty());
    EXPECT_NE(backupAtQuestion, backupOfA) << "B's settings were not kept before the question";
    ASSERT_EQ(questions().size(), questionsBefore + 1);
    EXPECT_TRUE(questions().back().text.contains(QStringLiteral("Запись изменит")))
        << questions().back().text.toStdString();
    EXPECT_EQ(f.textShort(1).text(), QStringLiteral("KITCHEN")) << "B's read left the window";
    ASSERT_TRUE(runUntil([&] { return f.Label_ok.caption() == QStringLiteral("S    OK"); }));
    EXPECT_EQ(device.writes().back().image, image::encodeImage(f));
}

TEST_F(LostLine, AnExitCalledOffAfterTheLineWasLostLeavesThePortControlsForTheClosedPort) {
    connectAndRead();
    model::Form& f = form();
    // "Save?" No, then "Save after all?" Yes, and the file dialog cancelled: no exit.
    dialogs.duringNextQuestion = [&] {
        port.loseLine();
        clock.advance(100);
    };
    dialogs.queueAnswer(Dialogs::Answer::No);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    dialogs.queueFile(QString());
    f.Cmd[1].click();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(f.Cmd[0].enabled());
    EXPECT_TRUE(f.Check_csd_mode.enabled());
    EXPECT_FALSE(f.Command_send.enabled()) << "a write button for a port that is closed";
    EXPECT_FALSE(f.Command_receiv.enabled());
}

TEST_F(LostLine, AWriteCutShortIsToldAsUnfinishedWithWhatToDo) {
    connectAndRead();
    model::Form& f = form();
    f.textShort(1).setText(QStringLiteral("KITCHEN"));
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    f.Command_send.click();
    // The write starts with the next status frame (within 4 s) and takes 8 s of pauses.
    QString progressAtLoss;
    clock.schedule(5000, [&] { progressAtLoss = f.Label_ok.caption(); });
    port.loseLineLater(5000, QStringLiteral("Связь с портом COM1 потеряна"));
    clock.advance(15000);
    ASSERT_TRUE(progressAtLoss.endsWith(u'%') && progressAtLoss != QStringLiteral("100%"))
        << progressAtLoss.toStdString();

    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error#8021"));
    const QString& text = boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Связь с портом COM1 потеряна")));
    EXPECT_TRUE(text.contains(QStringLiteral("Запись настроек не завершена")));
    EXPECT_TRUE(text.contains(QStringLiteral("только часть настроек")));
    EXPECT_TRUE(text.contains(QStringLiteral("запишите настройки ещё раз")));
    EXPECT_FALSE(text.contains(QStringLiteral("незавершённые команды отменены")));
}

TEST_F(LostLine, AReadWithABadChecksumSaysWhatHappenedAndWhatToDo) {
    device.setReadReplyMode(sim::ReadReplyMode::BadChecksum);
    form().Cmd[0].click();
    ASSERT_TRUE(runUntil([&] { return form().Label_ok.caption() == QStringLiteral("L    :- ("); }));
    const QString tip = form().Label_ok.toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("контрольная сумма"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Считайте настройки ещё раз")));
    EXPECT_TRUE(tip.contains(QStringLiteral("кабель")));

    // The next read that comes whole takes the explanation away with the caption.
    device.setReadReplyMode(sim::ReadReplyMode::Plain);
    ASSERT_TRUE(runUntil([&] { return form().Command_receiv.enabled(); }));
    form().Command_receiv.click();
    ASSERT_TRUE(runUntil([&] { return form().Label_ok.caption() == QStringLiteral("L    OK"); }));
    EXPECT_EQ(form().Label_ok.toolTip(), QString());
}

}  // namespace
}  // namespace zat::app
