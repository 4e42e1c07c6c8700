#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace zat::model {

class Registry;

// Colours as the window knows them: an RGB value 0x00BBGGRR, or a system colour
// (high bit set) that the window resolves from its palette.
using Colour = quint32;
inline constexpr Colour kSystemHighlight = 0x8000000D;
inline constexpr Colour kSystemButtonFace = 0x8000000F;
inline constexpr Colour rgb(int r, int g, int b) {
    return Colour(r) | Colour(g) << 8 | Colour(b) << 16;
}

// Observers of an element: the window redraws from here. Rules are not observers; each
// element has exactly one rule, run on a change of its value.
class Observers {
  public:
    void add(std::function<void()> f) { fns_.push_back(std::move(f)); }
    void notify() const {
        for (const auto& f : fns_) f();
    }

  private:
    std::vector<std::function<void()>> fns_;
};

enum class Kind { Text, Check, List, Grid, Label, Button, Picture, Tab, Window };

// One named element of the window: value (in the subclass), enabled, visible, tool tip.
class Element {
  public:
    Element(Registry& reg, Kind kind, QString name, int index = -1);
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element() = default;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }  // "phone"
    int index() const { return index_; }           // -1 outside arrays
    QString fullName() const;                      // "phone(3)"

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& tip);

    // Window side: told of every change of value or state.
    Observers& observers() { return observers_; }

  protected:
    void changed() { observers_.notify(); }

  private:
    Kind kind_;
    QString name_;
    int index_;
    bool enabled_ = true;
    bool visible_ = true;
    QString toolTip_;
    Observers observers_;
};

// Elements that carry a caption (labels, check boxes, buttons) and a back colour.
class Captioned : public Element {
  public:
    using Element::Element;
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    Colour backColour() const { return back_; }
    void setBackColour(Colour c);

  private:
    QString caption_;
    Colour back_ = kSystemButtonFace;
};

// Text box. Writing the text it already holds runs no rule; a different text runs the
// rule at once (nested in whatever wrote it).
class TextField : public Element {
  public:
    TextField(Registry& reg, QString name, int index = -1)
        : Element(reg, Kind::Text, std::move(name), index) {}
    const QString& text() const { return text_; }
    void setText(const QString& t);
    void setRule(std::function<void()> rule) { rule_ = std::move(rule); }

    // A box that is not editable still shows its text and lets it be selected.
    bool editable() const { return editable_; }
    void setEditable(bool on);
    // Selection from the start of the text (0: none); a box of received text selects all
    // it shows, which also keeps its end in view.
    int selectionLength() const { return selectionLength_; }
    void setSelectionLength(int n);

  private:
    QString text_;
    bool editable_ = true;
    int selectionLength_ = 0;
    std::function<void()> rule_;
};

// Check box: Value 0, 1 (or 2, greyed, which only an outside image can bring).
class CheckBox : public Captioned {
  public:
    CheckBox(Registry& reg, QString name, int index = -1)
        : Captioned(reg, Kind::Check, std::move(name), index) {}
    int value() const { return value_; }
    void setValue(int v);  // throws ZatError 380 outside 0..2
    bool checked() const { return value_ == 1; }
    void setChecked(bool on) { setValue(on ? 1 : 0); }
    void setRule(std::function<void()> rule) { rule_ = std::move(rule); }

  private:
    int value_ = 0;
    std::function<void()> rule_;
};

// Drop-down list with fixed items; ListIndex -1 = nothing chosen.
class ListChoice : public Element {
  public:
    ListChoice(Registry& reg, QString name, int index = -1)
        : Element(reg, Kind::List, std::move(name), index) {}
    const QStringList& items() const { return items_; }
    // Replaces the items; the selection becomes -1 without running the rule.
    void setItems(const QStringList& items);
    void clear() { setItems({}); }
    void addItem(const QString& item);
    int listIndex() const { return index_; }
    // Throws ZatError 380 for an index below -1 or beyond the last item; a different
    // index runs the rule.
    void setListIndex(int i);
    int listCount() const { return int(items_.size()); }
    // The chosen item's text, "" when nothing is chosen.
    QString text() const;
    void setRule(std::function<void()> rule) { rule_ = std::move(rule); }

  private:
    QStringList items_;
    int index_ = -1;
    std::function<void()> rule_;
};

// Grid of cell texts. Cell writes run no rule; click(row, col) makes the cell current
// and runs the click rule.
class Grid : public Element {
  public:
    Grid(Registry& reg, QString name, int rows, int cols, int fixedRows = 0, int fixedCols = 0);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    const QString& cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);  // out of range: ZatError 381
    // A mark counts as set only when the text is exactly "v".
    bool marked(int row, int col) const { return cell(row, col) == QStringLiteral("v"); }
    void setMarked(int row, int col, bool on) {
        setCell(row, col, on ? QStringLiteral("v") : QString());
    }

    int row() const { return row_; }
    int col() const { return col_; }
    void setCurrent(int row, int col);  // no rule
    // The installer's click on (row, col): current cell moves there, then the rule runs.
    void click(int row, int col);
    void setClickRule(std::function<void()> rule) { clickRule_ = std::move(rule); }

    // Sizes in twips, for the window; a row of height 1 is hidden.
    int rowHeight(int row) const { return rowHeights_.at(row); }
    void setRowHeight(int row, int twips);
    int colWidth(int col) const { return colWidths_.at(col); }
    void setColWidth(int col, int twips);
    // Per-cell back colour (0 = the grid's normal colour).
    Colour cellColour(int row, int col) const;
    void setCellColour(int row, int col, Colour c);

  private:
    int at(int row, int col) const;

    int rows_, cols_, fixedRows_, fixedCols_;
    std::vector<QString> cells_;
    std::vector<Colour> colours_;
    std::vector<int> rowHeights_, colWidths_;
    int row_ = 0, col_ = 0;
    std::function<void()> clickRule_;
};

class Label : public Captioned {
  public:
    Label(Registry& reg, QString name, int index = -1)
        : Captioned(reg, Kind::Label, std::move(name), index) {}
};

class Button : public Captioned {
  public:
    Button(Registry& reg, QString name, int index = -1)
        : Captioned(reg, Kind::Button, std::move(name), index) {}
    void setOnClick(std::function<void()> f) { onClick_ = std::move(f); }
    // The installer's click: nothing happens while the button is disabled.
    void click() {
        if (enabled() && onClick_) onClick_();
    }

  private:
    std::function<void()> onClick_;
};

// The window itself: its caption is the title bar's text.
class Window : public Captioned {
  public:
    Window(Registry& reg, QString name) : Captioned(reg, Kind::Window, std::move(name)) {}
};

// Picture box. `drawing` names the drawing it shows ("" = blank); the window paints it.
class Picture : public Element {
  public:
    Picture(Registry& reg, QString name, int index = -1)
        : Element(reg, Kind::Picture, std::move(name), index) {}
    const QString& drawing() const { return drawing_; }
    void setDrawing(const QString& d);

  private:
    QString drawing_;
};

// Tab control: the pages of the window. Disabling it locks every page at once.
class TabControl : public Element {
  public:
    TabControl(Registry& reg, QString name, QStringList tabCaptions)
        : Element(reg, Kind::Tab, std::move(name)), captions_(std::move(tabCaptions)) {}
    int tabs() const { return int(captions_.size()); }
    const QString& tabCaption(int tab) const { return captions_.at(tab); }
    void setTabCaption(int tab, const QString& c);
    int currentTab() const { return current_; }
    void setCurrentTab(int tab);  // out of range: ZatError 380

  private:
    QStringList captions_;
    int current_ = 0;
};

// Fixed-size array of like elements under one name: phone(0)..phone(9).
template <typename T, std::size_t N>
class ElementArray {
  public:
    ElementArray(Registry& reg, const QString& name)
        : ElementArray(reg, name, std::make_index_sequence<N>{}) {}
    T& operator[](std::size_t i) { return items_.at(i); }
    const T& operator[](std::size_t i) const { return items_.at(i); }
    T& operator()(std::size_t i) { return items_.at(i); }
    static constexpr std::size_t size() { return N; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

  private:
    template <std::size_t... I>
    ElementArray(Registry& reg, const QString& name, std::index_sequence<I...>)
        : items_{{T(reg, name, int(I))...}} {}
    std::array<T, N> items_;
};

// Every element by "name" or "name(index)", in creation order.
class Registry {
  public:
    void add(Element* e);
    Element* find(const QString& fullName) const;  // nullptr when unknown
    const std::vector<Element*>& all() const { return order_; }

  private:
    std::map<QString, Element*> byName_;
    std::vector<Element*> order_;
};

}  // namespace zat::model
