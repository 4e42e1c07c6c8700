#include "loader.h"

#include <QDir>
#include <QFile>

#include "com_ports.h"
#include "zat_error.h"

namespace zat::loader {

Loader::Loader(SerialPort& port, EventPump& pump, Dialogs& dialogs, QString workDir)
    : workDir_(std::move(workDir)),
      dialogs_(dialogs),
      rx_(form_.txt_buffer),
      watch_(pump, port),
      link_(port, watch_),
      transfer_(link_, rx_, form_, texts_, dialogs),
      portLink_(form_, texts_, link_, rx_, transfer_, dialogs) {
    // The installer's clicks, whether they come from the window or the command line.
    form_.Check_csd_mode.setRule([this] { clickCsdMode(); });
    form_.Combo_command.setRule([this] { clickCommand(); });
    form_.Cmd(0).setOnClick([this] { clickCmd(0); });
    form_.Cmd(1).setOnClick([this] { clickCmd(1); });
    form_.Cmd_atd.setOnClick([this] { clickDial(); });
    form_.Cmd_ath.setOnClick([this] { clickHangUp(); });
    form_.Command_send_sms.setOnClick([this] { clickSendSms(); });
    form_.Command_open_file_.setOnClick([this] { clickOpenFile(); });
}

// Errors end the handler with the "Error#" box; a program that is ending just unwinds.
template <typename F>
void Loader::trapped(F&& handler) {
    try {
        handler();
    } catch (const ZatError& e) {
        dialogs_.message(e.description(), QStringLiteral("Error#") + QString::number(e.number()),
                         Dialogs::Icon::Critical);
    } catch (const ProgramEnding&) {
    }
}

CaptionFileResult Loader::start() {
    form_.Command_open_file_.setCaption(texts_.openFile[0]);

    form_.cmbPort.setItems(com_ports::itemNames());
    form_.cmbPort.setListIndex(0);
    form_.Combo_com.setItems({QStringLiteral("None"), QStringLiteral("Xon/Xoff"),
                              QStringLiteral("RTS"), QStringLiteral("RTSXon/Xoff")});
    form_.Combo_com.setListIndex(0);
    form_.Combo_com.setToolTip(text::kFlowToolTip);

    // Whether the picture can be shown is the window's business; a missing file is none.
    const QString picture =
        picturePath_.isEmpty() ? QDir(workDir_).filePath(text::kPictureFile) : picturePath_;
    form_.Image1.setDrawing(QFile::exists(picture) ? picture : QString());

    // The installer who wants other captions needs to know which file to edit.
    const QString captions = QDir(workDir_).filePath(kCaptionFileName);
    form_.Image1.setToolTip(QStringLiteral("Подписи окна: %1\n(строка файла: ключ, TAB, текст)")
                                .arg(QDir::toNativeSeparators(captions)));
    const CaptionFileResult result = loadOrCreateCaptionFile(captions, form_, texts_);
    // The first start offers the same commands as every start after it.
    if (result != CaptionFileResult::Read) applyFreshCommands(form_, texts_);
    return result;
}

void Loader::clickCsdMode() {
    portLink_.clickCsdMode();
}

bool Loader::confirmExit() {
    if (!transfer_.running() || ending()) return true;
    // The transfer goes on while the question is open.
    return dialogs_.question(
               QStringLiteral(
                   "Идёт загрузка прошивки. Если выйти сейчас, загрузка оборвётся: устройство "
                   "останется в режиме загрузки с недогруженной прошивкой и не будет работать, "
                   "пока прошивку не загрузят в него заново.\n"
                   "Выйти из загрузчика?"),
               QStringLiteral("Выход из загрузчика"), true) == Dialogs::Answer::Yes;
}

void Loader::clickCmd(int index) {
    if (index == 1 && !confirmExit()) return;
    const bool csdMode = form_.Check_csd_mode.enabled();
    const bool comSet = form_.txtComSet.enabled();
    trapped([&] {
        portLink_.beforeCmd();
        if (index == 0) {
            portLink_.openPort();
        } else {
            endProgram();
            if (onExit_) onExit_();
        }
    });
    // A port that did not open leaves its controls as they were, usable for the next try.
    if (index == 0 && !link_.port().isOpen()) {
        form_.Check_csd_mode.setEnabled(csdMode);
        form_.txtComSet.setEnabled(comSet);
    }
}

void Loader::clickDial() {
    trapped([&] { portLink_.dial(); });
}

void Loader::clickHangUp() {
    trapped([&] { portLink_.hangUp(); });
}

void Loader::clickSendSms() {
    trapped([&] { portLink_.sendSms(); });
}

void Loader::clickCommand() {
    form_.chooseCommand();
}

void Loader::clickOpenFile() {
    trapped([&] { transfer_.clickOpenFile(); });
}

void Loader::endProgram() {
    link_.endProgram();
}

}  // namespace zat::loader
