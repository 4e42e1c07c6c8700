#pragma once

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "element_binder.h"
#include "form.h"

namespace zat::ui {

// What every page builder needs: the form, the binder, and a few layout helpers.
struct PageKit {
    model::Form& form;
    ElementBinder& bind;

    // Height of a line of fields that stands beside a grid row of 360 twips.
    static constexpr int kRowPx = 24;

    // A caption that is no element of the form (it has no name and no state).
    static QLabel* caption(const QString& text, QWidget* parent, bool wrap = false);
    // A text field about `chars` characters wide.
    QLineEdit* field(model::TextField& e, QWidget* parent, int chars);
    // A bound caption label with word wrap.
    QLabel* wrapped(model::Label& e, QWidget* parent);
    static QGroupBox* group(const QString& title, QWidget* parent);
    // A grid layout without spacing between rows, for fields that line up with grid rows.
    static QGridLayout* tightGrid(QWidget* parent);
    // A column header in row 0 of such a layout: wrapped, centred, standing on the row below.
    static void columnHeader(QGridLayout* g, QLabel* l, int col);
};

QWidget* buildModesPage(PageKit& kit);      // "РЕЖИМ, ТЕЛЕФОНЫ"
QWidget* buildInputsPage(PageKit& kit);     // "ВХОДЫ И ВЫХОДЫ"
QWidget* buildOwnerCallPage(PageKit& kit);  // "ЗВОНОК ХОЗЯИНА"
QWidget* buildArmingPage(PageKit& kit);     // "ВКЛ/ВЫКЛ ОХРАНЫ"
QWidget* buildWiringPage(PageKit& kit);     // "БЛОК-СХЕМА"
QWidget* buildGprsPage(PageKit& kit);       // "GPRS-НАСТРОЙКИ"
QWidget* buildCsdPage(PageKit& kit);        // "CSD-соединение"

}  // namespace zat::ui
