#include "port_choice.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "zat_error.h"

namespace zat::com_ports {

PortChoice choosePort(const QString& text) {
    static const QRegularExpression comItem(QStringLiteral("^COM([0-9]+):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    PortChoice choice;
    const auto m = comItem.match(text);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n < 1 || n > kCount)
            throw ZatError(
                errnum::kBadPortSettings,
                QStringLiteral("there is no port %1: COM1 to COM%2").arg(text).arg(kCount));
        choice.number = n;
        choice.name = text;
        return choice;
    }
    const QString path = text.contains(u'/') ? text : QStringLiteral("/dev/") + text;
    if (!QFileInfo::exists(path))
        throw ZatError(errnum::kPortNotFound, QStringLiteral("no such device: %1").arg(path));
    choice.number = 1;
    choice.name = path;
    const QString variable = variableName(1);
    choice.map = ComPortMap(QStringLiteral("/dev"), [path, variable](const QString& name) {
        return name == variable ? path : QString();
    });
    return choice;
}

int flowIndex(const QString& text) {
    static const QRegularExpression digit(QStringLiteral("^[0-3]$"));
    if (digit.match(text).hasMatch()) return text.toInt();
    QString key = text.toLower();
    key.remove(u'/');
    if (key == QStringLiteral("none")) return 0;
    if (key == QStringLiteral("xonxoff")) return 1;
    if (key == QStringLiteral("rts")) return 2;
    if (key == QStringLiteral("rtsxonxoff")) return 3;
    return -1;
}

}  // namespace zat::com_ports
