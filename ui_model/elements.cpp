/*
 * Holds each element's state and keeps its rules in the setters. A setter that alters a value
 * calls changed() to tell observers, and returns early on an equal value so nobody is told.
 * TextField, CheckBox and ListChoice then run their rule_, and Grid::click runs clickRule_;
 * validating setters throw ZatError with a numbered code before touching state. Each element adds
 * itself to the Registry on construction, keyed by its full name.
 */
#include "elements.h"

#include "zat_error.h"

namespace zat::model {
Element::Element(Registry& reg, Kind kind, QString name, int index)
    : kind_(kind), name_(std::move(name)), index_(index) {
    // name_ and index_ are set before registering, so the key is the full name; a later element
    // with the same full name replaces the earlier one in byName_, while order_ keeps both.
    reg.add(this);
}

QString Element::fullName() const {
    // A negative index means the element is not indexed: "phone" with -1 gives "phone", with 3
    // "phone(3)".
    return index_ < 0 ? name_ : QStringLiteral("%1(%2)").arg(name_).arg(index_);
}

void Element::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    changed();
}

void Element::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    changed();
}

void Element::setToolTip(const QString& tip) {
    if (toolTip_ == tip) return;
    toolTip_ = tip;
    changed();
}

void Captioned::setCaption(const QString& c) {
    if (caption_ == c) return;
    caption_ = c;
    changed();
}

void Captioned::setBackColour(Colour c) {
    if (back_ == c) return;
    back_ = c;
    changed();
}

void TextField::setText(const QString& t) {
    if (text_ == t) return;
    text_ = t;
    changed();
    // The rule runs after observers are told and only on a real change; setting the same text runs
    // neither.
    if (rule_) rule_();
}

void TextField::setEditable(bool on) {
    if (editable_ == on) return;
    editable_ = on;
    changed();
}

void TextField::setSelectionLength(int n) {
    if (selectionLength_ == n) return;
    selectionLength_ = n;
    changed();
}

void CheckBox::setValue(int v) {
    // Only 0, 1 and 2 are accepted; setValue(3) throws and leaves the value as it was.
    if (v < 0 || v > 2)
        throw ZatError(errnum::kInvalidPropertyValue,
                       QStringLiteral("Invalid property value: %1 = %2").arg(fullName()).arg(v));
    if (value_ == v) return;
    value_ = v;
    changed();
    if (rule_) rule_();
}

void ListChoice::setItems(const QStringList& items) {
    // Replacing the items always notifies and resets the choice to -1, even for the same list, and
    // does not run rule_.
    items_ = items;
    index_ = -1;
    changed();
}

void ListChoice::addItem(const QString& item) {
    items_.append(item);
    changed();
}

void ListChoice::setListIndex(int i) {
    // -1 (nothing chosen) up to the last item: with 3 items, 3 throws.
    if (i < -1 || i >= items_.size())
        throw ZatError(
            errnum::kInvalidPropertyValue,
            QStringLiteral("Invalid property value: %1.ListIndex = %2").arg(fullName()).arg(i));
    if (index_ == i) return;
    index_ = i;
    changed();
    if (rule_) rule_();
}

QString ListChoice::text() const {
    // Nothing chosen gives an empty text.
    return index_ >= 0 ? items_.at(index_) : QString();
}

// Cells start empty with colour 0, rows 240 twips and columns 960 twips, which is 16 and 64 px at
// 96 dpi.
Grid::Grid(Registry& reg, QString name, int rows, int cols, int fixedRows, int fixedCols)
    : Element(reg, Kind::Grid, std::move(name)),
      rows_(rows),
      cols_(cols),
      fixedRows_(fixedRows),
      fixedCols_(fixedCols),
      cells_(std::size_t(rows * cols)),
      colours_(std::size_t(rows * cols), 0),
      rowHeights_(std::size_t(rows), 240),
      colWidths_(std::size_t(cols), 960) {}

// Checks the subscript and gives the row-major offset: in a 5×4 grid, (2,3) is 2·4 + 3 = 11. Cell
// and colour access go through it, so a bad subscript throws ZatError.
int Grid::at(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw ZatError(
            errnum::kSubscriptOutOfRange,
            QStringLiteral("Subscript out of range: %1(%2,%3)").arg(name()).arg(row).arg(col));
    return row * cols_ + col;
}

const QString& Grid::cell(int row, int col) const {
    return cells_[std::size_t(at(row, col))];
}

void Grid::setCell(int row, int col, const QString& text) {
    QString& c = cells_[std::size_t(at(row, col))];
    if (c == text) return;
    c = text;
    changed();
}

void Grid::setCurrent(int row, int col) {
    // Called only for its check; the offset is discarded, and moving the current cell does not
    // notify observers.
    at(row, col);
    row_ = row;
    col_ = col;
}

void Grid::click(int row, int col) {
    // The current cell is set before the rule runs, so the rule can read it.
    setCurrent(row, col);
    if (clickRule_) clickRule_();
}

void Grid::setRowHeight(int row, int twips) {
    // vector::at throws std::out_of_range rather than ZatError here, and observers are told even
    // when the height is unchanged.
    rowHeights_.at(std::size_t(row)) = twips;
    changed();
}

void Grid::setColWidth(int col, int twips) {
    colWidths_.at(std::size_t(col)) = twips;
    changed();
}

Colour Grid::cellColour(int row, int col) const {
    return colours_[std::size_t(at(row, col))];
}

void Grid::setCellColour(int row, int col, Colour c) {
    Colour& slot = colours_[std::size_t(at(row, col))];
    if (slot == c) return;
    slot = c;
    changed();
}

void Picture::setDrawing(const QString& d) {
    if (drawing_ == d) return;
    drawing_ = d;
    changed();
}

void TabControl::setTabCaption(int tab, const QString& c) {
    if (tab < 0 || tab >= captions_.size())
        throw ZatError(errnum::kSubscriptOutOfRange,
                       QStringLiteral("Subscript out of range: %1(%2)").arg(name()).arg(tab));
    QString& slot = captions_[tab];
    if (slot == c) return;
    slot = c;
    changed();
}

void TabControl::setCurrentTab(int tab) {
    // The current tab must be an existing tab; an out-of-range one throws kInvalidPropertyValue,
    // not the subscript error of setTabCaption.
    if (tab < 0 || tab >= captions_.size())
        throw ZatError(errnum::kInvalidPropertyValue,
                       QStringLiteral("Invalid property value: %1.Tab = %2").arg(name()).arg(tab));
    if (current_ == tab) return;
    current_ = tab;
    changed();
}

void Registry::add(Element* e) {
    byName_[e->fullName()] = e;
    order_.push_back(e);
}

Element* Registry::find(const QString& fullName) const {
    auto it = byName_.find(fullName);
    // An unknown full name gives nullptr.
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace zat::model
