/*
 * Resolves an element address or an "address.Property" key to an element in the form's registry,
 * and reads or writes one of a fixed set of properties on it, choosing what to do by the element's
 * kind. Each lookup first strips an optional leading "Form1.", and a window address with "Caption"
 * goes straight to the form's title without touching the registry. The shared properties work on
 * any kind. The rest work only for the kinds that have them, and any other pairing ends in error
 * 438. Grid "Text" means the current cell, while cell and setCell name the cell outright.
 */
#include "element_access.h"

#include "form.h"
#include "zat_error.h"

namespace zat::model {

namespace {
constexpr int kObjectRequired = 424;
constexpr int kNoSuchProperty = 438;
constexpr int kReadOnly = 383;

// Only a leading "Form1." is stripped: "Form1.Cmd(0)" becomes "Cmd(0)", while "Form1" alone stays
// as it is so that isWindow can recognise it.
QString bareName(const QString& address) {
    static const QString kPrefix = QStringLiteral("Form1.");
    return address.startsWith(kPrefix) ? address.mid(kPrefix.size()) : address;
}

// An empty address comes from splitKey on a key without a dot, so a bare "Caption" key means the
// window title.
bool isWindow(const QString& address) {
    return address == QStringLiteral("Form1") || address.isEmpty();
}

// Being noreturn lets get() end in this call without a return value after its last branch.
[[noreturn]] void noProperty(const QString& address, const QString& property) {
    throw ZatError(kNoSuchProperty,
                   QStringLiteral("Object doesn't support this property or method: %1.%2")
                       .arg(address, property));
}

// "Form1.Cmd(0).Caption" -> ("Form1.Cmd(0)", "Caption"); "Form1.Caption" -> ("Form1", ...).
std::pair<QString, QString> splitKey(const QString& key) {
    // The split is at the last dot, so "Form1.Cmd(0).Caption" gives the address "Form1.Cmd(0)". A
    // key with no dot gets an empty address, which element() can only resolve if the registry has
    // an element under the empty name.
    const qsizetype dot = key.lastIndexOf(u'.');
    if (dot < 0) return {QString(), key};
    return {key.left(dot), key.mid(dot + 1)};
}

// A non-grid is reported as lacking "TextMatrix" (438), the name under which cells are addressed.
Grid& asGrid(Element& e, const QString& address) {
    if (e.kind() != Kind::Grid) noProperty(address, QStringLiteral("TextMatrix"));
    return static_cast<Grid&>(e);
}

// Only check boxes, labels and buttons carry a caption. For any other kind this returns null, so
// the caller falls through to error 438.
Captioned* captioned(Element& e) {
    switch (e.kind()) {
        case Kind::Check:
        case Kind::Label:
        case Kind::Button:
            return static_cast<Captioned*>(&e);
        default:
            return nullptr;
    }
}
}  // namespace

// Gives null rather than throwing, for callers that only probe.
Element* ElementAccess::find(const QString& address) const {
    return form_.reg.find(bareName(address));
}

Element& ElementAccess::element(const QString& address) const {
    Element* e = find(address);
    // The message keeps the address as the caller wrote it, including any "Form1." prefix.
    if (!e) throw ZatError(kObjectRequired, QStringLiteral("Object required: %1").arg(address));
    return *e;
}

QVariant ElementAccess::get(const QString& address, const QString& property) const {
    // The window title is checked before the element lookup, so "Form1.Caption" never reaches the
    // registry.
    if (isWindow(bareName(address)) && property == QStringLiteral("Caption")) return form_.Caption;
    Element& e = element(address);
    if (property == QStringLiteral("Enabled")) return e.enabled();
    if (property == QStringLiteral("Visible")) return e.visible();
    if (property == QStringLiteral("ToolTipText")) return e.toolTip();
    // Each kind-specific branch returns only when the kind matches. Otherwise it drops to
    // noProperty: "Value" on a text field, for example, ends in 438.
    if (property == QStringLiteral("Caption")) {
        if (Captioned* c = captioned(e)) return c->caption();
    } else if (property == QStringLiteral("Text")) {
        if (e.kind() == Kind::Text) return static_cast<TextField&>(e).text();
        if (e.kind() == Kind::List) return static_cast<ListChoice&>(e).text();
        if (e.kind() == Kind::Grid) {
            const Grid& g = static_cast<Grid&>(e);
            // A grid's "Text" is the cell at its current row and column.
            return g.cell(g.row(), g.col());
        }
    } else if (property == QStringLiteral("Value")) {
        if (e.kind() == Kind::Check) return static_cast<CheckBox&>(e).value();
    } else if (property == QStringLiteral("ListIndex")) {
        if (e.kind() == Kind::List) return static_cast<ListChoice&>(e).listIndex();
    }
    noProperty(address, property);
}

void ElementAccess::set(const QString& address, const QString& property, const QVariant& value) {
    // Same order as get: window title first, then the shared properties, then the kind-specific
    // ones, with no match ending in 438.
    if (isWindow(bareName(address)) && property == QStringLiteral("Caption")) {
        form_.Caption = value.toString();
        return;
    }
    Element& e = element(address);
    if (property == QStringLiteral("Enabled")) return e.setEnabled(value.toBool());
    if (property == QStringLiteral("Visible")) return e.setVisible(value.toBool());
    if (property == QStringLiteral("ToolTipText")) return e.setToolTip(value.toString());
    if (property == QStringLiteral("Caption")) {
        if (Captioned* c = captioned(e)) return c->setCaption(value.toString());
    } else if (property == QStringLiteral("Text")) {
        if (e.kind() == Kind::Text) return static_cast<TextField&>(e).setText(value.toString());
        // A list's text follows its chosen item, so writing it is refused with 383. The choice is
        // changed through "ListIndex".
        if (e.kind() == Kind::List)
            throw ZatError(kReadOnly,
                           QStringLiteral("'Text' property is read-only: %1").arg(address));
        if (e.kind() == Kind::Grid) {
            Grid& g = static_cast<Grid&>(e);
            // Writes the current cell only; setCell writes any cell.
            return g.setCell(g.row(), g.col(), value.toString());
        }
    } else if (property == QStringLiteral("Value")) {
        if (e.kind() == Kind::Check) return static_cast<CheckBox&>(e).setValue(value.toInt());
    } else if (property == QStringLiteral("ListIndex")) {
        if (e.kind() == Kind::List) return static_cast<ListChoice&>(e).setListIndex(value.toInt());
    }
    noProperty(address, property);
}

QVariant ElementAccess::get(const QString& key) const {
    // For example "Form1.Check_gprs.Value" is split and then handled by the two-argument get.
    const auto [address, property] = splitKey(key);
    return get(address, property);
}

void ElementAccess::set(const QString& key, const QVariant& value) {
    const auto [address, property] = splitKey(key);
    set(address, property, value);
}

QString ElementAccess::cell(const QString& gridAddress, int row, int col) const {
    // An unknown address throws 424, and an element that is not a grid throws 438.
    return asGrid(element(gridAddress), gridAddress).cell(row, col);
}

void ElementAccess::setCell(const QString& gridAddress, int row, int col, const QString& text) {
    asGrid(element(gridAddress), gridAddress).setCell(row, col, text);
}

}  // namespace zat::model
