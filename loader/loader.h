#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "dialogs.h"
#include "event_pump.h"
#include "firmware_transfer.h"
#include "line_watching_pump.h"
#include "link_primitives.h"
#include "loader_caption_file.h"
#include "loader_form.h"
#include "loader_link.h"
#include "loader_texts.h"
#include "receive_text.h"
#include "serial_port.h"

namespace zat::loader {

// The loader's window without widgets: its controls, its form-level state and every
// handler. The Qt window only forwards clicks here and draws the controls.
class Loader {
  public:
    Loader(SerialPort& port, EventPump& pump, Dialogs& dialogs, QString workDir);
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // The picture start() shows when it is not "logo.jpg" of the working directory.
    void setPicturePath(QString path) { picturePath_ = std::move(path); }

    LoaderForm& form() { return form_; }
    const LoaderTexts& texts() const { return texts_; }
    const QByteArray& buffer() const { return rx_.bytes(); }
    FirmwareTransfer& transfer() { return transfer_; }
    LinkPrimitives& link() { return link_; }
    const LoaderLink& portLink() const { return portLink_; }

    // Start of the window: texts, lists, picture, then the caption file (written fresh
    // when it cannot be read).
    CaptionFileResult start();

    void clickCsdMode();       // Check_csd_mode, after the box took its new state
    void clickCmd(int index);  // Cmd(0) opens the port, Cmd(1) ends the program
    void clickDial();          // Cmd_atd
    void clickHangUp();        // Cmd_ath
    void clickSendSms();       // Command_send_sms
    void clickCommand();       // Combo_command, after the list took its new index
    void clickOpenFile();      // Command_open_file_

    // Whether the program may end now: during a transfer the installer is told what
    // leaving does to the device and asked (No is preselected); otherwise true at once.
    bool confirmExit();
    // Called once when the program is to end; the window then closes.
    void setOnExit(std::function<void()> f) { onExit_ = std::move(f); }
    // The window is closing: every wait still on the stack gives up.
    void endProgram();
    bool ending() const { return link_.ending(); }

  private:
    template <typename F>
    void trapped(F&& handler);

    QString workDir_;
    QString picturePath_;
    Dialogs& dialogs_;
    LoaderForm form_;
    LoaderTexts texts_;
    ReceiveText rx_;
    // Every wait ends at once when the line is lost.
    LineWatchingPump watch_;
    LinkPrimitives link_;
    FirmwareTransfer transfer_;
    LoaderLink portLink_;
    std::function<void()> onExit_;
};

}  // namespace zat::loader
