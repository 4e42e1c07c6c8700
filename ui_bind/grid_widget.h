#pragma once

#include <QTableWidget>
#include <functional>

namespace zat::model {
class Grid;
}

namespace zat::ui {

// A grid of the window: fixed rows and columns as the model states them, sizes from its
// twips, rows and columns of 1 twip hidden, and the mark "v" drawn as a check mark (the
// cell's text stays "v"). A click on a data cell is reported; fixed cells do not react.
class GridWidget : public QTableWidget {
    Q_OBJECT
  public:
    explicit GridWidget(QWidget* parent = nullptr);

    // Shows the grid as the model holds it now.
    void draw(const model::Grid& grid);
    // What assistive technology calls a data cell ("Хозяин 3, вход 2"); set before draw.
    void setCellNamer(std::function<QString(int row, int col)> namer) {
        cellNamer_ = std::move(namer);
    }

    // Marks a data cell as changed against what the window is compared with (note: what
    // the tool tip and assistive technology say), or clears the mark (note empty). The
    // cell is tinted and gets a corner marker that does not depend on colour.
    void setCellNote(int row, int col, const QString& note);
    QString cellNote(int row, int col) const;

    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    // The centre of a cell in viewport coordinates (for clicks in tests and scripts).
    QPoint cellCentre(int row, int col) const;

  signals:
    void dataCellClicked(int row, int col);

  protected:
    // From the keyboard: the arrows move the current cell, space or Enter clicks it.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void shape(const model::Grid& grid);
    void fillCell(const model::Grid& grid, int row, int col);

    int fixedRows_ = 0;
    int fixedCols_ = 0;
    std::function<QString(int, int)> cellNamer_;
};

}  // namespace zat::ui
