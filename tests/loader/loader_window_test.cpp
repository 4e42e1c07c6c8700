#include "loader_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>

#include "loader_fixture.h"
#include "qt_app.h"

using namespace zat;
using namespace zat::test;

namespace {

class LoaderWindowTest : public LoaderFixture {
  protected:
    static void SetUpTestSuite() { loaderTestApp(); }
    template <typename W>
    W* widget(const char* name) {
        auto* w = qobject_cast<W*>(window.widgetFor(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    loader::LoaderWindow window{loader};
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(LoaderWindowTest, EveryControlHasOneWidgetAndEveryNamedWidgetAControl) {
    QSet<QString> controls;
    for (model::Element* c : form().controls()) {
        controls.insert(c->fullName());
        QWidget* w = window.widgetFor(c->fullName());
        ASSERT_NE(w, nullptr) << c->fullName().toStdString();
        if (c->kind() == model::Kind::Window) {
            EXPECT_EQ(w, &window);
        }
        EXPECT_EQ(w->objectName(), c->fullName());
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        EXPECT_TRUE(controls.contains(name)) << name.toStdString();
    }
}

TEST_F(LoaderWindowTest, WidgetsShowTheControlsAndClicksReachTheHandlers) {
    loader.start();
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Загрузчик ПО в устройство  ver 1.2_U_new  от  05/07/12"));
    EXPECT_EQ(widget<QComboBox>("cmbPort")->count(), 16);
    EXPECT_EQ(widget<QComboBox>("Combo_com")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(widget<QLineEdit>("Text_sms")->text(), QStringLiteral("640215"));
    EXPECT_FALSE(widget<QPushButton>("Command_open_file_")->isEnabled());
    EXPECT_TRUE(widget<QLabel>("Label5")->isHidden());

    // Edits go into the controls; clicks run the handlers.
    widget<QComboBox>("cmbPort")->setCurrentIndex(2);
    emit widget<QComboBox>("cmbPort")->activated(2);
    widget<QCheckBox>("Check_csd_mode")->click();
    EXPECT_EQ(widget<QLineEdit>("txtComSet")->text(), QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(widget<QLineEdit>("txtComSet")->isReadOnly());
    widget<QPushButton>("Cmd(0)")->click();
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(widget<QPushButton>("Command_open_file_")->isEnabled());
    EXPECT_TRUE(widget<QPushButton>("Cmd_atd")->isEnabled());

    port.feed("\r\nOK\r\n");
    clock.advance(1);
    auto* terminal = widget<QPlainTextEdit>("txt_buffer");
    EXPECT_EQ(terminal->toPlainText(), QStringLiteral("\nOK\n"));
    EXPECT_EQ(terminal->textCursor().position(), terminal->toPlainText().size());

    auto* phone = widget<QLineEdit>("Text_zat_phone");
    phone->setText(QStringLiteral("+380671234567"));
    emit phone->textEdited(phone->text());
    widget<QPushButton>("Cmd_atd")->click();
    EXPECT_EQ(port.writtenBytes(), QByteArray("ATD+380671234567\r"));
    EXPECT_FALSE(widget<QPushButton>("Cmd_atd")->isEnabled());
}

TEST_F(LoaderWindowTest, LogoFromTheWorkingDirectoryOrNoPictureAtAll) {
    QImage logo(300, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(path(QStringLiteral("logo.jpg")), "JPG"));
    loader.start();
    auto* image = widget<QLabel>("Image1");
    ASSERT_FALSE(image->pixmap().isNull());
    // 2290 x 1390 twips.
    EXPECT_EQ(image->width(), 2290 * image->logicalDpiX() / 1440);
    EXPECT_EQ(image->height(), 1390 * image->logicalDpiX() / 1440);

    // A file that is no picture: the window starts without one and says nothing.
    writeFile(QStringLiteral("logo.jpg"), "not a picture");
    SimClock clock2;
    FakeSerialPort port2(clock2);
    ScriptedDialogs dialogs2;
    loader::Loader other(port2, clock2, dialogs2, dir.path());
    loader::LoaderWindow otherWindow(other);
    other.start();
    auto* none = qobject_cast<QLabel*>(otherWindow.widgetFor(QStringLiteral("Image1")));
    EXPECT_TRUE(none->pixmap().isNull());
    EXPECT_TRUE(dialogs2.shown().empty());
}

TEST(LoaderProgram, StartsAndWritesItsCaptionFileWhenMissing) {
    QTemporaryDir dir;
    QProcess program;
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZAT_BINARY_DIR "/loader/ui/zat_loader"),
                  {QStringLiteral("--screenshot"), QStringLiteral("shot.png")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(QDir(dir.path()).filePath(QStringLiteral("u_l_config.txt"))),
              readAll(QStringLiteral(ZAT_TEST_DATA_DIR "/loader/u_l_config_fresh.txt")));
    EXPECT_FALSE(QImage(QDir(dir.path()).filePath(QStringLiteral("shot.png"))).isNull());
}
