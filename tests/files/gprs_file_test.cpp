/*
 * Tests saving and loading the GPRS configuration file, a short PHP script whose image line
 * carries the settings image as compact hex text plus a two-digit checksum.
 * Command_save_gprs_Click asks for a name through the dialogs, encodes the form and writes the
 * script using an injected clock. Command_load_php_Click asks for a file, reads the version
 * comments and the first image line, and hands the image to the decoder. Saving sets the form's
 * work_with_file flag while its dialog is up, which WatchingDialogs records, and every test checks
 * the flag is clear afterwards.
 */
#include "gprs_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "cp1251.h"
#include "form.h"
#include "gprs_file_format.h"
#include "image_encoder.h"
#include "image_text.h"
#include "scripted_dialogs.h"

namespace zat::files {
namespace {

using model::Form;

// Fixed clock passed to every save, so the header line and the proposed file name are the same on
// every run.
const QDateTime kNow(QDate(2026, 12, 8), QTime(20, 28, 49));

// Empty array when the file cannot be opened.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes hand-made files in Windows-1251, the encoding the tests decode written files with.
void writeText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp1251::encode(text));
}

// Dialogs that also note whether a file operation was under way when a dialog came up.
class WatchingDialogs : public test::ScriptedDialogs {
  public:
    // Holds a reference to the form, so the form must outlive these dialogs; the fixture declares
    // the form first, so it is built first and destroyed last.
    explicit WatchingDialogs(const Form& form) : form_(form) {}
    QString chooseFile(const FileRequest& request) override {
        // Records the flag at the moment the file dialog comes up, then returns the queued answer
        // as the base class does.
        busyDuringDialog = form_.work_with_file;
        return ScriptedDialogs::chooseFile(request);
    }
    bool busyDuringDialog = false;

  private:
    const Form& form_;
};

// A configuration far from the factory one, so that a round trip shows.
void makeUnusual(Form& form) {
    // Covers text fields, lists, a grid cell, a check box and a name field, so a round trip
    // exercises several kinds of setting.
    form.phone[1].setText(QStringLiteral("+380501112233"));
    form.phone[0].setText(QStringLiteral("0671234567"));
    form.Text_short1.setText(QStringLiteral("Kitchen window"));
    form.Text_email.setText(QStringLiteral("me@example.com"));
    form.Text_Tmin.setText(QStringLiteral("-5"));
    form.Combo_out2.setListIndex(9);
    form.MSFlexGrid_inputs_to_out.click(2, 4);
    form.Check_gprs.setValue(1);
    form.Text_gprs_period.setText(QStringLiteral("7"));
    form.Combo_mic.setListIndex(2);
    form.Text_z[8].setText(QStringLiteral("LAMP"));
}

class GprsFileTest : public ::testing::Test {
  protected:
    GprsFileTest() {
        // Puts the factory configuration in place; its encoded image is the reference for "no
        // setting changed".
        form.Command_flat_Click();
        factoryImage = image::encodeImage(form);
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    void save(Form& f, const QString& path) {
        // Queues the answer the next file dialog returns; an empty string acts as a cancelled
        // dialog, as the cancel test relies on.
        dialogs.queueFile(path);
        Command_save_gprs_Click(f, dialogs, [] { return kNow; });
    }

    void load(Form& f, const QString& path) {
        dialogs.queueFile(path);
        Command_load_php_Click(f, dialogs);
    }

    // The image line as the writer makes it, for hand-made files.
    static QString imageLine(const QByteArray& image, const QString& checksum) {
        // Builds the image line by hand with whatever checksum is given, so a test can put in a
        // wrong one.
        return QStringLiteral("echo \"UI") + image::compactText(image) + checksum +
               QStringLiteral("\";");
    }

    QTemporaryDir dir;
    Form form;
    // Initialised from form, which is declared earlier and therefore already built.
    WatchingDialogs dialogs{form};
    QByteArray factoryImage;
};

TEST_F(GprsFileTest, SavingWritesTheFiveLinesOfTheScript) {
    makeUnusual(form);
    // A non-empty version, which the file carries on its //SW comment line.
    form.Label_version.setCaption(QStringLiteral("2i0b1"));
    const QString path = file(QStringLiteral("08122026_202849"));
    save(form, path);

    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text.toStdString();
    // The first dialog shown is the save dialog; its proposed name follows the fixed clock.
    const Dialogs::FileRequest& asked = dialogs.shown().at(0).request;
    EXPECT_EQ(asked.title, QStringLiteral("Сохранить в файл конфигурацию для GPRS"));
    EXPECT_EQ(asked.filter, QStringLiteral(" Files (*.php)|*.php|"));
    EXPECT_EQ(asked.proposedName, QStringLiteral("08122026_202849"));
    EXPECT_FALSE(asked.mustExist);
    // The flag was set while the dialog was up and is clear again once saving ends.
    EXPECT_TRUE(dialogs.busyDuringDialog);
    EXPECT_FALSE(form.work_with_file);

    const QByteArray image = image::encodeImage(form);
    // The save leaves the compact text of what it wrote in SEND_EEPROM, the same text a fresh
    // encoding of the form gives.
    EXPECT_EQ(form.SEND_EEPROM, image::compactText(image));
    // Five lines, each ending in CR LF: the opening tag, a header with the fixed time, the version
    // comment, the echo of UI plus image plus checksum, and the closing tag.
    const QByteArray expected =
        "<?php\r\n"
        "//config for zat-u, Dodarezezir ver.2i0, 08.12.2026 20:28:49\r\n"
        "//SW2i0b1\r\n"
        "echo \"UI" +
        image::compactText(image).toLatin1() + imageChecksum(image::compactText(image)).toLatin1() +
        "\";\r\n"
        "?>\r\n";
    EXPECT_EQ(readBytes(path), expected);
    // The name is used as accepted: no extension is added.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("08122026_202849")});
}

TEST_F(GprsFileTest, WhatIsWrittenIsReadBackExactly) {
    makeUnusual(form);
    form.Label_version.setCaption(QStringLiteral("2i0b1"));
    const QString path = file(QStringLiteral("unusual.php"));
    save(form, path);
    // Decoding the compact text left in SEND_EEPROM gives back the exact bytes that went into the
    // file.
    const QByteArray written = image::imageFromCompactText(form.SEND_EEPROM);

    Form other;
    // The target starts from factory settings, so each unusual setting must come from the file.
    other.Command_flat_Click();
    load(other, path);

    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text.toStdString();
    // Dialog 0 was the save; dialog 1 is the open dialog, which requires the file to exist.
    const Dialogs::FileRequest& asked = dialogs.shown().at(1).request;
    EXPECT_EQ(asked.title, QStringLiteral("Открыть файл с конфигурацией GPRS"));
    EXPECT_EQ(asked.filter, QStringLiteral(" Files (*.php)|*.php|"));
    EXPECT_TRUE(asked.mustExist);
    // The decoder got the very bytes that were written, in the form a device read leaves.
    EXPECT_EQ(other.Receive_EEPROM, image::spacedText(written));
    // Encoding the loaded window again gives the written image, so every setting in the image came
    // through.
    EXPECT_EQ(image::encodeImage(other), written);
    EXPECT_EQ(other.Label_version.caption(), QStringLiteral("2i0b1"));
    // The loaded path is shown in Text_file_name.
    EXPECT_EQ(other.Text_file_name.text(), path);
    EXPECT_EQ(other.phone[1].text(), QStringLiteral("+380501112233"));
    EXPECT_EQ(other.Combo_out2.listIndex(), 9);
    EXPECT_TRUE(other.MSFlexGrid_inputs_to_out.marked(2, 4));
    EXPECT_FALSE(other.work_with_file);
}

TEST_F(GprsFileTest, ChecksumIsTheByteSumModulo256InTwoDigits) {
    // The checksum is computed from the compact text, so each case goes through compactText first.
    // For example, 0xFF+0x01 = 256 gives 00, 0xFF+5+6 = 266 gives 0A, 1024 ones sum to 1024 and
    // give 00, and 1023 ones plus 0x0B = 1034 give 0A.
    const struct {
        QByteArray bytes;
        const char* checksum;
    } cases[] = {
        {QByteArray(1024, '\0'), "00"},
        {QByteArray(1024, '\0').replace(0, 1, "\x0A"), "0A"},
        {QByteArray(1024, '\0').replace(0, 2, "\xFF\x01"), "00"},
        {QByteArray(1024, '\0').replace(500, 3, "\xFF\x05\x06"), "0A"},
        {QByteArray(1024, '\x01'), "00"},
        {QByteArray(1024, '\x01').replace(1023, 1, "\x0B"), "0A"},
        {QByteArray(1024, '\0').replace(7, 1, "\xAB"), "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageChecksum(image::compactText(c.bytes)), QLatin1String(c.checksum));
}

TEST_F(GprsFileTest, AnEmptyVersionIsWrittenAsABareMarkAndReadBackEmpty) {
    const QString path = file(QStringLiteral("empty_version.php"));
    save(form, path);
    // The third line is the version comment; with the factory's empty version only the mark
    // remains.
    EXPECT_EQ(cp1251::decode(readBytes(path)).split(QStringLiteral("\r\n")).value(2),
              QStringLiteral("//SW"));

    // A non-empty label before loading shows that the empty version is really read back, not just
    // left alone.
    form.Label_version.setCaption(QStringLiteral("old"));
    load(form, path);
    EXPECT_EQ(form.Label_version.caption(), QString());
}

TEST_F(GprsFileTest, HandMadeFilesAreReadLineByLine) {
    Form unusual;
    unusual.Command_flat_Click();
    makeUnusual(unusual);
    const QByteArray first = image::encodeImage(unusual);
    // The correct checksum, for cases that should carry one.
    const QString goodChecksum = imageChecksum(image::compactText(first));

    // settings is the image the window must encode to afterwards; version is what the label must
    // show, where "before" means no version line was read.
    const struct {
        const char* what;
        QString text;
        QByteArray settings;  // image of the settings afterwards
        QString version;
    } cases[] = {
        {"only the script tags and the image line",
         QStringLiteral("<?php\r\n") + imageLine(first, goodChecksum) +
             QStringLiteral("\r\n?>\r\n"),
         first, QStringLiteral("before")},
        {"a hand-changed checksum is not checked",
         QStringLiteral("//SWv1\r\n") + imageLine(first, QStringLiteral("ZZ")) +
             QStringLiteral("\r\n"),
         first, QStringLiteral("v1")},
        {"the first of two image lines wins",
         imageLine(first, goodChecksum) + QStringLiteral("\r\n") +
             imageLine(factoryImage, QStringLiteral("00")) + QStringLiteral("\r\n"),
         first, QStringLiteral("before")},
        {"a version line after the image line is not read",
         QStringLiteral("//SWv1\r\n") + imageLine(first, goodChecksum) +
             QStringLiteral("\r\n//SWv2\r\n"),
         first, QStringLiteral("v1")},
        {"the last version line before the image line counts; LF line ends do too",
         QStringLiteral("//SWv1\n//SW\n//SWv3 x\n") + imageLine(first, goodChecksum) +
             QStringLiteral("\n"),
         first, QStringLiteral("v3 x")},
        {"no image line: no setting changes, the version still comes",
         QStringLiteral("<?php\r\n//SW2i0zz\r\necho \"nothing\";\r\n?>\r\n"), factoryImage,
         QStringLiteral("2i0zz")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form f;
        f.Command_flat_Click();
        // Each case starts from factory settings and the label "before", so a file without a
        // version line shows as an unchanged label.
        f.Label_version.setCaption(QStringLiteral("before"));
        const QString path = file(QStringLiteral("hand.php"));
        writeText(path, c.text);
        // Clearing the record lets each case check that no message came up.
        dialogs.clear();
        load(f, path);
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_EQ(image::encodeImage(f), c.settings);
        EXPECT_EQ(f.Label_version.caption(), c.version);
        EXPECT_EQ(f.Text_file_name.text(), path);
        EXPECT_FALSE(f.work_with_file);
    }
}

TEST_F(GprsFileTest, AShortOrDamagedImageLineIsRefusedWithoutChangingAnySetting) {
    Form unusual;
    unusual.Command_flat_Click();
    makeUnusual(unusual);
    const QString digits = image::compactText(image::encodeImage(unusual));
    // Replacing the two digits at character 600 with "G7" puts a non-hex digit into byte 300 of
    // the image.
    const QString damaged = QString(digits).replace(600, 2, QStringLiteral("G7"));

    // The three refused lines: 2046 of the 2048 digits (one byte short), a non-hex digit, and a
    // bare UI mark with no digits at all.
    for (const QString& line :
         {QStringLiteral("echo \"UI") + digits.left(2046) + QStringLiteral("\";"),
          QStringLiteral("echo \"UI") + damaged + QStringLiteral("00\";"), QStringLiteral("UI")}) {
        SCOPED_TRACE(line.left(20).toStdString());
        const QString path = file(QStringLiteral("short.php"));
        writeText(path, QStringLiteral("//SWv9\r\n") + line + QStringLiteral("\r\n"));
        dialogs.clear();
        load(form, path);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_FALSE(dialogs.messages()[0].text.isEmpty());
        // The window still encodes to the factory image, so no setting was touched before the
        // refusal.
        EXPECT_EQ(image::encodeImage(form), factoryImage);
        EXPECT_FALSE(form.work_with_file);
        // What was put in before the decoder stays, as it always has.
        EXPECT_EQ(form.Label_version.caption(), QStringLiteral("v9"));
        EXPECT_EQ(form.Text_file_name.text(), path);
    }
}

TEST_F(GprsFileTest, ACancelledDialogReadsAndWritesNothing) {
    makeUnusual(form);
    const QByteArray before = image::encodeImage(form);

    // Empty answers act as cancelled dialogs, for the save and for the load alike.
    save(form, QString());
    load(form, QString());

    // Each cancel shows its own message.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Выбор файла отменён"));
    EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Выбор файла отменён"));
    // Nothing was written into the temporary folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(image::encodeImage(form), before);
    EXPECT_EQ(form.Text_file_name.text(), QString());
    EXPECT_FALSE(form.work_with_file);
}

TEST_F(GprsFileTest, FailuresAreShownAndLeaveNothingBehind) {
    // A file that cannot be created: the file system's reason is shown.
    save(form, file(QStringLiteral("no/such/folder/x.php")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("no/such/folder/x.php")));
    EXPECT_FALSE(form.work_with_file);

    // A file that does not exist.
    dialogs.clear();
    load(form, file(QStringLiteral("missing.php")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("missing.php")));
    EXPECT_FALSE(form.work_with_file);

    // Settings the encoder cannot store: no file name is asked for and nothing is written;
    // an existing file of that name keeps its contents.
    dialogs.clear();
    const QString existing = file(QStringLiteral("keep.php"));
    writeText(existing, QStringLiteral("keep"));
    // Index -1 leaves output 1 with no mode, which the encoder cannot store, so the save stops
    // before asking for a name.
    form.Combo_out1.setListIndex(-1);
    save(form, existing);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(readBytes(existing), QByteArray("keep"));
    EXPECT_FALSE(form.work_with_file);
}

TEST_F(GprsFileTest, TheVersionCommentCannotEndEarlyOrPassForTheImageLine) {
    const struct {
        QString version;
        QString written;
    } cases[] = {
        {QStringLiteral("2i0b1"), QStringLiteral("2i0b1")},
        {QStringLiteral("a?>b"), QStringLiteral("a_>b")},
        {QStringLiteral("?"
                        "?>"),
         QStringLiteral("?_>")},
        {QStringLiteral("x\r\ny\tz"), QStringLiteral("x__y_z")},
        {QStringLiteral("UI5"), QStringLiteral("U_5")},
        {QStringLiteral("ui ?"), QStringLiteral("ui ?")},
        {QStringLiteral("версия"), QStringLiteral("______")},
    };
    for (const auto& c : cases) EXPECT_EQ(versionCommentText(c.version), c.written);

    // Whatever the version, the file reads back with its image.
    makeUnusual(form);
    // A version mixing the escaped kinds; the label read back shows the escaped text, not what was
    // set.
    form.Label_version.setCaption(QStringLiteral("UI?>\nx"));
    const QString path = file(QStringLiteral("odd_version.php"));
    save(form, path);
    const QByteArray written = image::imageFromCompactText(form.SEND_EEPROM);
    Form other;
    other.Command_flat_Click();
    load(other, path);
    EXPECT_EQ(image::encodeImage(other), written);
    EXPECT_EQ(other.Label_version.caption(), QStringLiteral("U__>_x"));
}

// The file is a script: run by PHP it must print exactly "UI", the image and the checksum.
TEST_F(GprsFileTest, PhpPrintsExactlyTheImageAndItsChecksum) {
    // Looks for php on the PATH; when it is missing, the test fails rather than being skipped.
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    ASSERT_FALSE(php.isEmpty()) << "php (Debian's php-cli) is needed for this test";

    makeUnusual(form);
    // The second version tries to close the PHP block, echo text and reopen the block; the escaped
    // comment must keep all of it inert.
    for (const QString& version :
         {QStringLiteral("2i0b1"), QStringLiteral("1?>\necho 'x';\r\n?><?php //")}) {
        SCOPED_TRACE(version.toStdString());
        form.Label_version.setCaption(version);
        const QString path = file(QStringLiteral("run.php"));
        save(form, path);
        ASSERT_TRUE(dialogs.messages().empty());

        QProcess run;
        // -n runs PHP without any php.ini, so local settings cannot change the output.
        run.start(php, {QStringLiteral("-n"), path});
        // Fails if PHP has not finished within 20 seconds.
        ASSERT_TRUE(run.waitForFinished(20000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        const QString sum = imageChecksum(form.SEND_EEPROM);
        // The only output is UI, the compact image and its checksum; the header and version
        // comments print nothing.
        EXPECT_EQ(run.readAllStandardOutput(),
                  (QStringLiteral("UI") + form.SEND_EEPROM + sum).toLatin1());
        EXPECT_EQ(form.SEND_EEPROM.size(), 2048);
    }
}

}  // namespace
}  // namespace zat::files
