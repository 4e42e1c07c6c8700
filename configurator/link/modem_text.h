#pragma once

#include <QString>

namespace zat::link::modem_text {

// Texts of the modem label.
inline const QString kNoTextMode =
    QStringLiteral("Модем не поддерживает текстовый режим отправки СМС");
inline const QString kNoSmsPrompt = QStringLiteral("Модем не дает ответа при формировании СМС");
inline const QString kNoSmsSentOk = QStringLiteral("Модем не дает OK при отправлении СМС");

// Answers looked for in Buffer (spaced hex text).
inline const QString kOkAnswer = QStringLiteral("4F 4B ");   // "OK"
inline const QString kSmsPrompt = QStringLiteral("3E 20 ");  // "> "

// The installer types the number and the message; neither may smuggle a command to the
// modem. A control character (CR, LF, Ctrl-Z, ESC, ...) in the number would end the
// command line early and let the rest run as a new command, and a double quote would end
// the quoted number of the send command, so those are dropped from the number. In the
// message, Ctrl-Z would send it early and let the rest be read as commands, ESC cancels
// it, NUL ends it in some modems: those three are dropped; line breaks stay (text mode
// allows them). Everything else goes out unchanged.

// "ATD" + number + CR.
QString dialCommand(const QString& number);
// "AT+CMGS=\"number\",145" + CR for a number that starts with "+", ",129" otherwise.
QString smsSendCommand(const QString& number);
// The message followed by Ctrl-Z and CR.
QString smsBody(const QString& text);

}  // namespace zat::link::modem_text
