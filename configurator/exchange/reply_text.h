#pragma once

#include <QByteArray>
#include <QString>

// Reading the device's messages out of the receive buffer. The buffer holds every byte as
// two hex digits and a blank, so byte k of a message whose first character stands at
// `start` (counted from 0) starts at start + 3k.

namespace zat::exchange::reply_text {

// Value of byte k of the message at `start`. A byte beyond the received text, or one
// that is not two hex digits, throws ZatError (kBadData): the exchange tick's error path.
quint8 byteAt(const QString& text, int start, int k);
// Bytes first..first+count-1 of the message at `start`, with the same checks.
QByteArray bytesAt(const QString& text, int start, int first, int count);

// Removes from the buffer everything before character `end` (a handled message and what
// stood before it); what follows stays, unchanged and in order.
void consume(QString& buffer, qsizetype end);

// num/den as a percentage text: rounded to a whole number, halves up, then "%". Zero
// shows no digits at all ("%").
QString progressText(qint64 num, qint64 den);
// The same as a number: num/den in percent, rounded, halves up (0 when den is 0).
int progressPercent(qint64 num, qint64 den);
// A percentage as progressText shows it ("%" for 0, "45%").
QString percentText(int percent);

}  // namespace zat::exchange::reply_text
