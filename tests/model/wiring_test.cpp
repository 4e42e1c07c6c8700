// The wiring diagram: which drawing stands at each pin and what its tool tip says.
#include <gtest/gtest.h>

#include "form.h"
#include "qt_print.h"

using namespace zat::model;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Terminals count from 1, so j picks Picture_z1 to Picture_z4.
Picture& zonePin(Form& f, int j) {
    Picture* pins[] = {&f.Picture_z1, &f.Picture_z2, &f.Picture_z3, &f.Picture_z4};
    return *pins[j - 1];
}

// Outputs count from 1, so k picks Picture_out1 to Picture_out3.
Picture& outputPin(Form& f, int k) {
    Picture* pins[] = {&f.Picture_out1, &f.Picture_out2, &f.Picture_out3};
    return *pins[k - 1];
}

TEST(Wiring, EachZoneTerminalShowsTheWiringOfItsTwoInputs) {
    // a and b are list indexes for inputs j and j+4; -1 means no choice is made.
    struct Case {
        int a, b;  // trigger conditions of inputs j and j+4
        Picture Form::*drawing;
    };
    // The four index pairs pick the four wiring drawings; a -1 on either input gives the blank
    // drawing.
    const std::vector<Case> cases = {
        {0, 0, &Form::Picture_d1_on_d2_on}, {1, 0, &Form::Picture_d1_of_d2_on},
        {0, 1, &Form::Picture_d1_on_d2_of}, {1, 1, &Form::Picture_d1_of_d2_of},
        {-1, 0, &Form::Picture_empty},      {1, -1, &Form::Picture_empty},
    };
    for (int j = 1; j <= 4; ++j) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "terminal " << j << ": " << c.a << ", " << c.b);
            Form f;
            f.fl_m();
            // The other terminals: both inputs grounded, so their drawing differs from
            // the factory one.
            for (int other = 1; other <= 4; ++other) {
                if (other == j) continue;
                // Terminal n covers inputs n and n+4; index 1 on both gives Picture_d1_of_d2_of,
                // which is what the check below expects.
                f.checkZero(other).setListIndex(1);
                f.checkZero(other + 4).setListIndex(1);
            }
            f.checkZero(j).setListIndex(c.a);
            f.checkZero(j + 4).setListIndex(c.b);
            // The pointer to member selects the matching template picture of this same form.
            EXPECT_EQ(zonePin(f, j).drawing(), (f.*c.drawing).drawing());
            // Changing terminal j must leave the other three drawings as they were set.
            for (int other = 1; other <= 4; ++other) {
                if (other == j) continue;
                EXPECT_EQ(zonePin(f, other).drawing(), f.Picture_d1_of_d2_of.drawing());
            }
        }
    }
}

// Run without fl_m, so the templates must be filled by the Form alone.
TEST(Wiring, TemplatesCarryDistinctDrawingsAndTheBlankIsEmpty) {
    Form f;
    EXPECT_EQ(f.Picture_empty.drawing(), QString());
    QStringList drawings;
    for (Picture* p : {&f.Picture_d1_on_d2_on, &f.Picture_d1_of_d2_on, &f.Picture_d1_on_d2_of,
                       &f.Picture_d1_of_d2_of, &f.Picture_diod_plus, &f.Picture_rele_plus}) {
        EXPECT_FALSE(p->drawing().isEmpty()) << p->name().toStdString();
        // Each drawing must differ from all earlier ones, so no two templates can be taken for
        // each other.
        EXPECT_FALSE(drawings.contains(p->drawing()));
        drawings << p->drawing();
    }
}

TEST(Wiring, AnOutputInLedModeShowsTheLedEveryOtherModeARelay) {
    const QString ledTip =
        u("Активный уровень выхода \"минус\", резистор для светодиода от 500 Ом и выше, +V  - "
          "выше +3В");
    const QString relayTip =
        u("Активный уровень выхода \"минус\", +V  - зависит от реле, ток до 0.3А");
    for (int k = 1; k <= 3; ++k) {
        Form f;
        f.fl_m();
        // Mode -1 means no choice; output 3 is also tried at 16.
        for (int mode = -1; mode <= (k == 3 ? 16 : 15); ++mode) {
            SCOPED_TRACE(testing::Message() << "output " << k << " mode " << mode);
            f.comboOut(k).setListIndex(mode);
            // Only list index 5 counts as the LED mode; every other index, -1 included, must show
            // the relay.
            const bool led = mode == 5;
            EXPECT_EQ(outputPin(f, k).drawing(),
                      led ? f.Picture_diod_plus.drawing() : f.Picture_rele_plus.drawing());
            EXPECT_EQ(outputPin(f, k).toolTip(), led ? ledTip : relayTip);
        }
    }
}

TEST(Wiring, FactoryDiagramAndTheFixedPins) {
    Form f;
    f.fl_m();
    // Input 3 arms when grounded; every other input alarms when it loses the ground.
    EXPECT_EQ(f.Picture_z1.drawing(), f.Picture_d1_on_d2_on.drawing());
    EXPECT_EQ(f.Picture_z2.drawing(), f.Picture_d1_on_d2_on.drawing());
    EXPECT_EQ(f.Picture_z3.drawing(), f.Picture_d1_of_d2_on.drawing());
    EXPECT_EQ(f.Picture_z4.drawing(), f.Picture_d1_on_d2_on.drawing());
    EXPECT_EQ(f.Picture_out1.drawing(), f.Picture_rele_plus.drawing());
    EXPECT_EQ(f.Picture_out2.drawing(), f.Picture_rele_plus.drawing());
    EXPECT_EQ(f.Picture_out3.drawing(), f.Picture_diod_plus.drawing());

    EXPECT_EQ(f.Picture_12v.toolTip(), u("Внешнее питание +12В"));
    EXPECT_EQ(f.Picture_gnd1.toolTip(), u("Корпус, к минусу внешенего источника питания"));
    EXPECT_EQ(f.Picture_gnd2.toolTip(), u("Корпус, используется для шлейфов"));

    // The connector legend beside the pictures: pins 12 and 11 are not shown.
    const Grid& pins = f.MSFlexGrid_pins;
    // Rows list pins from 12 down: row r holds 12 - r, so row 2 is pin 10 and row 11 is pin 1.
    for (int r = 0; r < 12; ++r) EXPECT_EQ(pins.cell(r, 0), QString::number(12 - r));
    // A height of 1 hides rows 0 and 1, which are pins 12 and 11.
    EXPECT_EQ(pins.rowHeight(0), 1);
    EXPECT_EQ(pins.rowHeight(1), 1);
    EXPECT_EQ(pins.cell(2, 1), u("  выход3"));
    EXPECT_EQ(pins.cell(9, 1), u("  зона-1            зона-5"));
    EXPECT_EQ(pins.cell(11, 1), u(" питание +12В"));
}

TEST(Wiring, ARedrawPutsBackWhatTheSettingsSay) {
    Form f;
    f.fl_m();
    for (Picture* p : {&f.Picture_z1, &f.Picture_z2, &f.Picture_z3, &f.Picture_z4, &f.Picture_out1,
                       &f.Picture_out2, &f.Picture_out3}) {
        p->setDrawing(QStringLiteral("stale"));
        p->setToolTip(QStringLiteral("stale"));
    }
    f.Picture_12v.setToolTip(QString());
    // sxema redraws from the settings alone, so the stale drawings and tips must be replaced by
    // what the factory values give.
    f.sxema();
    EXPECT_EQ(f.Picture_z3.drawing(), f.Picture_d1_of_d2_on.drawing());
    EXPECT_EQ(f.Picture_z4.drawing(), f.Picture_d1_on_d2_on.drawing());
    EXPECT_EQ(f.Picture_out3.drawing(), f.Picture_diod_plus.drawing());
    // The output tool tips are rewritten as well as their drawings.
    EXPECT_NE(f.Picture_out1.toolTip(), QStringLiteral("stale"));
    EXPECT_EQ(f.Picture_12v.toolTip(), u("Внешнее питание +12В"));
    // The zone pictures carry no tool tip of their own: the redraw leaves it.
    EXPECT_EQ(f.Picture_z1.toolTip(), QStringLiteral("stale"));
}

}  // namespace
