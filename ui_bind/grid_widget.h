#pragma once

#include <QTableWidget>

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

    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    // The centre of a cell in viewport coordinates (for clicks in tests and scripts).
    QPoint cellCentre(int row, int col) const;

  signals:
    void dataCellClicked(int row, int col);

  private:
    void shape(const model::Grid& grid);
    void fillCell(const model::Grid& grid, int row, int col);

    int fixedRows_ = 0;
    int fixedCols_ = 0;
};

}  // namespace zat::ui
