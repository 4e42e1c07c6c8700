#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fake_serial_port.h"
#include "form.h"
#include "scripted_dialogs.h"
#include "serial_link.h"
#include "sim_clock.h"

namespace zat::link::test {

// The main window's link on the simulated clock and the in-memory port, in the state the
// start-up leaves it: first port and no flow control selected.
class LinkFixture : public ::testing::Test {
  protected:
    LinkFixture() {
        form.setEventPump(&clock);
        form.cmbPort.setListIndex(0);
        form.Combo_com.setListIndex(0);
        link = std::make_unique<SerialLink>(form, port, clock, dialogs, hooks());
    }

    LinkHooks hooks() {
        LinkHooks h;
        h.saveConfiguration = [this] {
            ++saves;
            return true;
        };
        h.endProgram = [this] { ++ends; };
        h.helpShown = [this] { ++helpShown; };
        return h;
    }

    // Clicks the CSD check box and opens the port; the modem initialisation runs to its end.
    void openInCsdMode() {
        form.Check_csd_mode.setValue(1);
        form.Cmd[0].click();
        ASSERT_TRUE(port.isOpen());
        port.clearWritten();
    }

    // Everything written, as one byte string.
    QByteArray sent() const { return port.writtenBytes(); }

    zat::test::SimClock clock;
    zat::test::FakeSerialPort port{clock};
    zat::test::ScriptedDialogs dialogs;
    model::Form form;
    std::unique_ptr<SerialLink> link;
    int saves = 0;
    int ends = 0;
    int helpShown = 0;
};

}  // namespace zat::link::test
