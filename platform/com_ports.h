#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zat::com_ports {

// The window lists "COM1:" to "COM16:". On Linux each item leads to one device file:
//   1. COMn leads to the path in the environment variable ZAT_COMn when it is set and not
//      blank (a bare name such as "ttyUSB1" means /dev/ttyUSB1);
//   2. otherwise COMn is the n-th device of the automatic list: USB serial adapters
//      (/dev/ttyUSB0, 1, ... then /dev/ttyACM0, 1, ...) first, then the computer's own
//      ports (/dev/ttyS0, 1, ...), each group in number order;
//   3. a COMn beyond the end of that list leads nowhere, and opening it says so.
// So a single USB cable is COM1:, the item selected at start. The list is read again at
// every open and for every tool tip, so a cable plugged in after start is found.
inline constexpr int kCount = 16;

// "COM1:".."COM16:".
QString itemName(int n);
QStringList itemNames();
// "ZAT_COM1".."ZAT_COM16".
QString variableName(int n);

struct Mapping {
    enum class Source { Override, UsbAdapter, BuiltIn, None };
    QString device;  // absolute path; empty when Source::None
    Source source = Source::None;
};

class ComPortMap {
  public:
    // Returns the value of an environment variable ("" when unset).
    using Lookup = std::function<QString(const QString& name)>;

    // devDir: the directory that holds the device files (tests give a fake one);
    // env: the environment (tests give a map).
    explicit ComPortMap(QString devDir = QStringLiteral("/dev"), Lookup env = systemEnvironment());

    // The device of COMn (n = 1..16), scanning the device directory now.
    Mapping mapping(int n) const;
    // All sixteen at once (one scan).
    std::vector<Mapping> mappings() const;
    // The automatic list, in the order in which it fills COM1, COM2, ...
    QStringList automaticDevices() const;
    // Tool tip of the list item COMn: which device it opens and how to change that.
    QString toolTip(int n) const;
    static QString toolTip(int n, const Mapping& m);

    static Lookup systemEnvironment();

  private:
    Mapping resolve(int n, const QStringList& automatic) const;

    QString devDir_;
    Lookup env_;
};

}  // namespace zat::com_ports
