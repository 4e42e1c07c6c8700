/*
 * Tests takePortOptions, which takes the port options out of an argument list and leaves every
 * other argument in its place. An option may come as "--name value" or "--name=value", --port may
 * repeat or hold a comma list, and "--" ends the options and is itself removed. Settings and flow
 * stay empty when not given. Bad input throws an OptionError whose message is checked word for
 * word; the second argument is appended to the messages for a missing port and an unknown option.
 */
#include <gtest/gtest.h>

#include "port_choice.h"

namespace zat::com_ports {
namespace {

QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* w : list) out << QString::fromUtf8(w);
    return out;
}

TEST(PortOptionsTest, TakesBothFormsAndLeavesTheRest) {
    QStringList args = words({"FILE", "--port", "COM3", "--csd=+7900", "--settings", "9600,n,8,1",
                              "--flow=RTS", "--timeout", "1.5", "--", "--port", "X"});
    // Flow "RTS" becomes 2, and the timeout is given in seconds, so 1.5 becomes 1500 ms.
    const PortOptions o = takePortOptions(args);
    EXPECT_EQ(o.port, QStringLiteral("COM3"));
    EXPECT_EQ(o.dialNumber, QStringLiteral("+7900"));
    EXPECT_EQ(o.settings, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(o.flow, 2);
    EXPECT_EQ(o.timeoutMs, 1500);
    // What follows "--" is not an option, even when it looks like one.
    EXPECT_EQ(args, words({"FILE", "--port", "X"}));
}

TEST(PortOptionsTest, DefaultsLeaveSettingsAndFlowToTheProgram) {
    QStringList args = words({"--port=/dev/ttyUSB0"});
    const PortOptions o = takePortOptions(args);
    EXPECT_FALSE(o.settings.has_value());
    EXPECT_FALSE(o.flow.has_value());
    EXPECT_TRUE(o.dialNumber.isEmpty());
    // With no --timeout the wait is 30000 ms.
    EXPECT_EQ(o.timeoutMs, 30000);
    EXPECT_TRUE(args.isEmpty());
}

TEST(PortOptionsTest, SeveralPortsRepeatedOrAsAListAndATrace) {
    QStringList args = words({"--port", "COM1", "--trace=line.txt", "--port=COM2,/dev/ttyUSB0"});
    const PortOptions o = takePortOptions(args);
    // Ports keep their order across both forms, and port is the first of them.
    EXPECT_EQ(o.ports, words({"COM1", "COM2", "/dev/ttyUSB0"}));
    EXPECT_EQ(o.port, QStringLiteral("COM1"));
    EXPECT_EQ(o.tracePath, QStringLiteral("line.txt"));
    EXPECT_TRUE(args.isEmpty());
}

TEST(PortOptionsTest, RefusesWhatCannotBeUsed) {
    const struct {
        std::initializer_list<const char*> args;
        const char* message;
    } cases[] = {
        {{"FILE"}, "missing --port DEV; see x"},
        {{"--port", "COM1", "--verbose"}, "unknown option \"--verbose\"; see x"},
        {{"--port"}, "--port needs a value"},
        {{"--port", ","}, "--port needs a device"},
        {{"--port", "COM1,COM2", "--port", "COM1"}, "--port COM1 is given twice"},
        {{"--port", "COM1", "--trace="}, "--trace needs a file name"},
        {{"--port", "COM1", "--csd", " "}, "--csd needs a number"},
        {{"--port", "COM1", "--flow", "both"},
         "--flow takes None, Xon/Xoff, RTS, RTSXon/Xoff or 0..3, not \"both\""},
        {{"--port", "COM1", "--settings", "fast"},
         "--settings \"fast\" is not \"baud,parity,data bits,stop bits\" such as 9600,n,8,1"},
        {{"--port", "COM1", "--timeout", "0"},
         "--timeout takes a number of seconds above 0, not \"0\""},
        {{"--port", "COM1", "--timeout", "86401"},
         "--timeout takes a number of seconds above 0, not \"86401\""},
    };
    // Each case starts from its own fresh argument list, since a call removes what it takes.
    for (const auto& c : cases) {
        QStringList args = words(c.args);
        try {
            takePortOptions(args, QStringLiteral("; see x"));
            ADD_FAILURE() << "accepted: " << args.join(u' ').toStdString();
        } catch (const OptionError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

}  // namespace
}  // namespace zat::com_ports
