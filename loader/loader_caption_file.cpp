#include "loader_caption_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>

#include "caption_lines.h"
#include "cp1251.h"
#include "whole_file.h"

namespace zat::loader {
namespace {

// One relabelling key: the control whose caption it sets, or a text of the caption table
// (Command_open_file_) or of the modem message table. The order is the order of the
// fresh file.
struct CaptionKey {
    const char16_t* key;
    const char16_t* control;  // nullptr: only a table text
    int openFileText;         // index into LoaderTexts::openFile, or -1
    int modemMessage;         // index into LoaderTexts::modemMessage, or -1
};

constexpr std::array<CaptionKey, 17> kKeys = {{
    {u"Form1.Caption", u"Form1", -1, -1},
    {u"Form1.Cmd(0).Caption", u"Cmd(0)", -1, -1},
    {u"Form1.Cmd_atd.Caption", u"Cmd_atd", -1, -1},
    {u"Form1.Cmd_ath.Caption", u"Cmd_ath", -1, -1},
    {u"Form1.Check_csd_mode.Caption", u"Check_csd_mode", -1, -1},
    // Text 1 is also the idle caption of the button, so it relabels the button at once.
    {u"Form1.Command_open_file.Caption1", u"Command_open_file_", 0, -1},
    {u"Form1.Command_open_file.Caption2", nullptr, 1, -1},
    {u"Form1.Command_open_file.Caption3", nullptr, 2, -1},
    {u"Form1.Command_open_file.Caption4", nullptr, 3, -1},
    {u"Command_send_sms.Caption", u"Command_send_sms", -1, -1},
    {u"Form1.Label_zat_ph.Caption", u"Label_zat_ph", -1, -1},
    {u"Form1.Label5.Caption", u"Label5", -1, -1},
    {u"Form1.Label6.Caption", u"Label6", -1, -1},
    {u"Form1.Cmd(1).Caption", u"Cmd(1)", -1, -1},
    {u"Form1.Label_modem_problem.Caption1", nullptr, -1, 0},
    {u"Form1.Label_modem_problem.Caption2", nullptr, -1, 1},
    {u"Form1.Label_modem_problem.Caption3", nullptr, -1, 2},
}};

const QString kCommandKey = QStringLiteral("Form1.Combo_command");
const QString kDefaultCommand =
    QStringLiteral("Загрузка зат-u ") + QChar(u'\t') + QStringLiteral("640215");

QString currentText(const CaptionKey& k, LoaderForm& form, const LoaderTexts& texts) {
    if (k.openFileText >= 0) return texts.openFile[k.openFileText];
    if (k.modemMessage >= 0) return texts.modemMessage[k.modemMessage];
    return form.captioned(QString::fromUtf16(k.control))->caption();
}

void applyKey(const CaptionKey& k, const QString& value, LoaderForm& form, LoaderTexts& texts) {
    if (k.openFileText >= 0) texts.openFile[k.openFileText] = value;
    if (k.modemMessage >= 0) texts.modemMessage[k.modemMessage] = value;
    if (k.control) form.captioned(QString::fromUtf16(k.control))->setCaption(value);
}

const CaptionKey* findKey(const QString& key) {
    for (const CaptionKey& k : kKeys)
        if (key == QStringView(k.key)) return &k;
    return nullptr;
}

}  // namespace

void applyCaptionFile(const QString& text, LoaderForm& form, LoaderTexts& texts) {
    for (const auto& [key, value] : caption_lines::parse(text)) {
        if (key == kCommandKey) {
            form.Combo_command.addItem(value);
            form.Combo_command.setListIndex(0);
            form.chooseCommand();
        } else if (const CaptionKey* k = findKey(key)) {
            applyKey(*k, value, form, texts);
        }
    }
}

void applyFreshCommands(LoaderForm& form, LoaderTexts& texts) {
    applyCaptionFile(kCommandKey + QChar(u'\t') + kDefaultCommand, form, texts);
}

QByteArray freshCaptionFile(LoaderForm& form, const LoaderTexts& texts) {
    const QString stars = QStringLiteral("//") + QString(100, u'*');
    QStringList lines = {
        stars,
        QStringLiteral("//"),
        QStringLiteral("//    Можно изменять подписи элементов формы \"\"Загрузчика ПО\"\" на свое "
                       "усмотрение (пользовательский текст после табуляции)"),
        QStringLiteral("//"),
        QStringLiteral("//    You can change \"\"RUDI-DOVIVE\"\" element's lebel by yourself (text "
                       "after TAB)"),
        QStringLiteral("//"),
        stars,
        QString(),
        kCommandKey + QChar(u'\t') + kDefaultCommand,
    };
    for (const CaptionKey& k : kKeys)
        lines.append(QString::fromUtf16(k.key) + QChar(u'\t') + currentText(k, form, texts));
    return cp1251::encode(caption_lines::join(lines));
}

CaptionFileResult loadOrCreateCaptionFile(const QString& path, LoaderForm& form,
                                          LoaderTexts& texts) {
    // A caption file is a few kilobytes of text; a device or a pipe under its name would
    // block the start or never end, and is left alone like an unreadable file.
    constexpr qint64 kMaxBytes = 1024 * 1024;
    const QFileInfo info(path);
    QFile file(path);
    if (info.isFile() && info.size() <= kMaxBytes && file.open(QIODevice::ReadOnly)) {
        applyCaptionFile(cp1251::decode(file.read(kMaxBytes)), form, texts);
        return CaptionFileResult::Read;
    }
    // A file that exists but cannot be read is left alone rather than replaced.
    if (info.exists() || info.isSymLink()) return CaptionFileResult::WriteFailed;
    try {
        writeWholeFile(path, freshCaptionFile(form, texts));
    } catch (const FileWriteError&) {
        return CaptionFileResult::WriteFailed;
    }
    return CaptionFileResult::Written;
}

}  // namespace zat::loader
