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

// The number and the message go in as they are: the link refuses, before anything is sent,
// what the shared modem text policy (modem_text_policy.h) does not allow.

// "ATD" + number + CR.
QString dialCommand(const QString& number);
// "AT+CMGS=\"number\",145" + CR for a number that starts with "+", ",129" otherwise.
QString smsSendCommand(const QString& number);
// The message followed by Ctrl-Z and CR.
QString smsBody(const QString& text);

}  // namespace zat::link::modem_text
