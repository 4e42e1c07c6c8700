// Where the programs keep the files an installer edits, what they remember between runs,
// and Qt's own Russian texts. Standard paths run in Qt's test mode: nothing here touches
// the real home folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "com_ports.h"
#include "data_folder.h"
#include "program_start.h"
#include "qt_app.h"
#include "remembered_choices.h"

namespace zat {
namespace {

class UserFiles : public ::testing::Test {
  protected:
    // Test mode keeps its folders under the home folder; each test gets a home of its own,
    // so tests running side by side never share them.
    void SetUp() override {
        ASSERT_TRUE(work.isValid() && home.isValid());
        realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override { qputenv("HOME", realHome); }

    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir work;
    QTemporaryDir home;
    QByteArray realHome;
};

TEST_F(UserFiles, PerUserFolderIsOutsideTheRealHomeInTestMode) {
    const QString user = data_folder::userFolder();
    EXPECT_TRUE(user.endsWith(QStringLiteral("/zat-tools"))) << user.toStdString();
    EXPECT_TRUE(user.startsWith(home.path() + QStringLiteral("/.qttest/"))) << user.toStdString();
}

TEST_F(UserFiles, FileInTheWorkingFolderIsTakenFromThere) {
    touch(work.filePath(QStringLiteral("e_c_2i0.txt")));
    touch(work.filePath(QStringLiteral("logo.jpg")));
    EXPECT_EQ(data_folder::folderFor(QStringLiteral("e_c_2i0.txt"), work.path()), work.path());
    EXPECT_EQ(data_folder::pathFor(QStringLiteral("logo.jpg"), work.path()),
              work.filePath(QStringLiteral("logo.jpg")));
    // Nothing was made in the per-user folder.
    EXPECT_FALSE(QDir(data_folder::userFolder()).exists());
}

TEST_F(UserFiles, FileMissingInTheWorkingFolderComesFromThePerUserFolder) {
    // Another program's caption file in the working folder does not count.
    touch(work.filePath(QStringLiteral("u_l_config.txt")));
    const QString user = data_folder::userFolder();
    EXPECT_EQ(data_folder::folderFor(QStringLiteral("e_c_2i0.txt"), work.path()), user);
    // The folder is there for the first start to write the caption file into.
    EXPECT_TRUE(QDir(user).exists());
    EXPECT_EQ(data_folder::pathFor(QStringLiteral("logo.jpg"), work.path()),
              QDir(user).filePath(QStringLiteral("logo.jpg")));
    // The working folder stays as it was.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{"u_l_config.txt"});
}

TEST_F(UserFiles, RememberedChoicesRoundTripPerProgram) {
    RememberedChoices c;
    c.portDevice = QStringLiteral("/dev/ttyUSB1");
    c.portNumber = 2;
    c.flow = 3;
    c.settings = QStringLiteral("19200,e,8,2");
    c.modem = true;
    c.dialNumber = QStringLiteral("+380671234567");
    c.lastFolder = QStringLiteral("/home/installer/клиенты");
    c.geometry = QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6);
    ASSERT_TRUE(c.save(QStringLiteral("zat_configurator")));

    const RememberedChoices back = RememberedChoices::load(QStringLiteral("zat_configurator"));
    EXPECT_EQ(back.portDevice, c.portDevice);
    EXPECT_EQ(back.portNumber, c.portNumber);
    EXPECT_EQ(back.flow, c.flow);
    EXPECT_EQ(back.settings, c.settings);
    EXPECT_EQ(back.modem, c.modem);
    EXPECT_EQ(back.dialNumber, c.dialNumber);
    EXPECT_EQ(back.lastFolder, c.lastFolder);
    EXPECT_EQ(back.geometry, c.geometry);
    EXPECT_TRUE(QFile::exists(QDir(data_folder::userFolder()).filePath("zat-tools.conf")));

    // The other program remembers nothing of it.
    const RememberedChoices loader = RememberedChoices::load(QStringLiteral("zat_loader"));
    EXPECT_EQ(loader.portNumber, 0);
    EXPECT_EQ(loader.flow, -1);
    EXPECT_TRUE(loader.dialNumber.isEmpty());
    EXPECT_FALSE(loader.modem);
}

TEST_F(UserFiles, RememberedPortFollowsItsDeviceAndFallsBackWhenItIsGone) {
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    touch(dev.filePath("ttyUSB1"));
    touch(dev.filePath("ttyUSB2"));
    const auto noEnv = [](const QString&) { return QString(); };
    const com_ports::ComPortMap map(dev.path(), noEnv);

    RememberedChoices c;
    EXPECT_EQ(c.portToSelect(map), 1) << "nothing remembered: the default item";
    c.rememberPort(map, 2);
    EXPECT_EQ(c.portDevice, dev.filePath("ttyUSB2"));
    EXPECT_EQ(c.portToSelect(map), 2);

    // Another adapter plugged in first moves the device to COM3: the choice follows it.
    touch(dev.filePath("ttyUSB0"));
    EXPECT_EQ(c.portToSelect(map), 3);

    // The remembered adapter is gone: the default item, not whatever is now COM2/COM3.
    ASSERT_TRUE(QFile::remove(dev.filePath("ttyUSB2")));
    EXPECT_EQ(c.portToSelect(map), 1);

    // A device named by ZAT_COMn (the simulator's terminal, say) that no longer exists is
    // gone as well.
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath("zat-com5");
    touch(link);
    const com_ports::ComPortMap overridden(dev.path(), [&](const QString& name) {
        return name == QStringLiteral("ZAT_COM5") ? link : QString();
    });
    RememberedChoices sim;
    sim.rememberPort(overridden, 5);
    EXPECT_EQ(sim.portToSelect(overridden), 5);
    ASSERT_TRUE(QFile::remove(link));
    EXPECT_EQ(sim.portToSelect(overridden), 1);
}

TEST(QtTranslation, StandardButtonsSpeakRussian) {
    QCoreApplication& app = test::qtApp();
    ASSERT_TRUE(installQtRussian(app)) << "qtbase_ru.qm is missing (qt6-translations-l10n)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Нет"));
}

TEST(ProgramStart, HelpAndVersionAreRecognisedBeforeTheEndOfOptions) {
    struct Case {
        std::vector<const char*> args;
        bool asks;
    };
    const Case cases[] = {
        {{"prog", "--help"}, true},
        {{"prog", "-h"}, true},
        {{"prog", "--yes", "--version"}, true},
        {{"prog", "-v"}, true},
        {{"prog"}, false},
        {{"prog", "--yes"}, false},
        {{"prog", "--", "--help"}, false},
        {{"prog", "--helpful"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(asksHelpOrVersion(int(argv.size()), argv.data()), c.asks) << c.args.back();
    }
}

}  // namespace
}  // namespace zat
