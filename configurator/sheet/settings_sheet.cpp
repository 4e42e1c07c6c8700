/*
 * Renders the form's configuration as a printable handover sheet. `html` walks the form page by
 * page, writing a header table, the owners', inputs' and outputs' tables, the remaining settings,
 * the grids and, on the pins page, the wiring diagram that `wiringDiagram` paints. `document`
 * registers that diagram as an image resource before loading `html(false)`, so its `img` tag
 * resolves. `print` and `writePdf` lay out that document on a paged device. Every value is shown
 * as the window shows it, through `shown`.
 */
#include "settings_sheet.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include "configuration_compare.h"
#include "drawings.h"
#include "element_labels.h"
#include "form.h"
#include "setting_values.h"
#include "start_up_steps.h"
#include "window_texts.h"

namespace zat::sheet {
namespace {

// URL that `html(false)` names in its `img` tag and that `document` registers the painted diagram
// under; the two must stay equal or the sheet shows no diagram.
const QString kDiagramResource = QStringLiteral("sheet://wiring.png");
constexpr int kDiagramScale = 3;    // pixels per point of the drawing, for print
constexpr int kDiagramWidth = 600;  // its width on the sheet, in the document's pixels

// The owners', inputs' and outputs' tables: one row per owner, input or output, one column
// per setting of the row; "%1" stands for the row's number.
struct Table {
    // Index of the form page whose section the table is written into; it is compared with the loop
    // counter in `html`.
    int page;
    QString rowWord;  // "Хозяин", "вход", "выход"
    // First and last row numbers, both inclusive; `rowsTable` and the `inTables` set in `html`
    // walk the same range.
    int first;
    int last;
    QStringList columns;  // setting names with %1 for the row's number
    int offset = 0;       // added to the number in the name (Text_z(0) is input 1)
};

// Built once on first call and shared by `html`, which both writes these tables and excludes their
// settings from the per-page lists.
const std::vector<Table>& tables() {
    static const std::vector<Table> t = {
        {0,
         QStringLiteral("Хозяин"),
         1,
         8,
         {QStringLiteral("phone(%1)"), QStringLiteral("Check_ring%1"),
          QStringLiteral("Check_sms%1"), QStringLiteral("Combo_sms%1")}},
        {1,
         QStringLiteral("вход"),
         1,
         8,
         {QStringLiteral("Text_z(%2)"), QStringLiteral("Text_short%1"), QStringLiteral("Text_f_%1"),
          QStringLiteral("Check_zero%1")},
         -1},
        {1,
         QStringLiteral("выход"),
         1,
         3,
         {QStringLiteral("Text_z(%2)"), QStringLiteral("Combo_out%1"),
          QStringLiteral("Check_invert_out%1"), QStringLiteral("Check_state_out%1")},
         7},
    };
    return t;
}

// Fills "%1" with the row number and "%2" with the row number plus the table's offset: for the
// outputs (offset 7), row 1 gives "Text_z(8)" and "Combo_out1"; for the inputs (offset -1), row 1
// gives "Text_z(0)".
QString cellSetting(const Table& t, const QString& column, int k) {
    QString name = column;
    name.replace(QStringLiteral("%1"), QString::number(k));
    name.replace(QStringLiteral("%2"), QString::number(k + t.offset));
    return name;
}

// Every text placed into the markup goes through here, so labels and values holding `<`, `>` or
// `&` do not break the HTML.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// A value as the window shows it: a text as typed, a list its item, a check box да/нет.
QString shown(const model::Form& form, const QString& setting, const QString& value) {
    const model::Element* e = form.reg.find(setting);
    // A setting the form does not know is printed as its raw value.
    if (!e) return value;
    switch (e->kind()) {
        case model::Kind::Check:
            return value == QStringLiteral("1")   ? QStringLiteral("да")
                   : value == QStringLiteral("0") ? QStringLiteral("нет")
                                                  : QStringLiteral("—");
        case model::Kind::List: {
            const QStringList& items = static_cast<const model::ListChoice*>(e)->items();
            // A non-numeric or empty value gives 0 here and so shows the first item; a negative
            // index or one past the end shows "—".
            const int i = value.toInt();
            return i >= 0 && i < items.size() ? items[i] : QStringLiteral("—");
        }
        default:
            return value;
    }
}

// A column's caption: a setting's label without the row it stands in.
QString withoutRow(QString label, const QString& row) {
    // Only an exact trailing ", row" is removed: "Телефон, Хозяин 1" with row "Хозяин 1" gives
    // "Телефон"; any other label is returned unchanged.
    const QString tail = QStringLiteral(", ") + row;
    if (label.endsWith(tail)) label.chop(tail.size());
    return label;
}

// A grid cell's label is "caption: row, column" ("входы для оповещения: Хозяин 1, 3").
std::pair<QString, QString> rowAndColumn(const model::Form& form, const model::Grid& g, int r,
                                         int c) {
    // Everything after the first ": " is the place, split at its last ", ". For "входы для
    // оповещения: Хозяин 1, 3" this gives the pair "Хозяин 1" and "3". Without a colon or a comma,
    // the 1-based data row and column numbers are used instead.
    const QString label = model::settingPlace(form, image::cellName(g, r, c)).label;
    const qsizetype colon = label.indexOf(QStringLiteral(": "));
    const QString place = colon < 0 ? QString() : label.mid(colon + 2);
    const qsizetype comma = place.lastIndexOf(QStringLiteral(", "));
    if (comma < 0)
        return {QString::number(r - g.fixedRows() + 1), QString::number(c - g.fixedCols() + 1)};
    return {place.left(comma), place.mid(comma + 2)};
}

// A grid as a table of its data cells, headed by the rows and columns the window names them
// by.
QString gridTable(const model::Form& form, const model::Grid& g) {
    // Column headings come from the first data row's cells and row headings from the first data
    // column's cells. Each cell's text is simplified, so line breaks and runs of spaces print as
    // single spaces.
    QString h = QStringLiteral("<p class='caption'>%1</p><table class='grid'><tr><th></th>")
                    .arg(esc(model::settingPlace(form, g.name()).label));
    for (int c = g.fixedCols(); c < g.cols(); ++c)
        h += QStringLiteral("<th>%1</th>").arg(esc(rowAndColumn(form, g, g.fixedRows(), c).second));
    h += QStringLiteral("</tr>");
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        h += QStringLiteral("<tr><th>%1</th>")
                 .arg(esc(rowAndColumn(form, g, r, g.fixedCols()).first));
        for (int c = g.fixedCols(); c < g.cols(); ++c)
            h += QStringLiteral("<td class='mark'>%1</td>").arg(esc(g.cell(r, c).simplified()));
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

QString rowsTable(const model::Form& form, const Table& t,
                  const std::map<QString, QString>& values) {
    // The caption for each column is taken from the label of its first-row setting, with the row
    // name stripped. Both forms are tried, first "Хозяин 1" and then plain "1", because labels
    // name rows either way.
    const QString firstRow = QStringLiteral("%1 %2").arg(t.rowWord).arg(t.first);
    QString h = QStringLiteral("<table class='list'><tr><th></th>");
    for (const QString& column : t.columns) {
        const QString s = cellSetting(t, column, t.first);
        // Rows are named "Хозяин 1" or just "1".
        const QString label = model::settingPlace(form, s).label;
        const QString caption = withoutRow(withoutRow(label, firstRow), QString::number(t.first));
        h += QStringLiteral("<th>%1</th>").arg(esc(caption));
    }
    h += QStringLiteral("</tr>");
    for (int k = t.first; k <= t.last; ++k) {
        h += QStringLiteral("<tr><th>%1 %2</th>").arg(esc(t.rowWord)).arg(k);
        for (const QString& column : t.columns) {
            const QString s = cellSetting(t, column, k);
            // A setting missing from the configuration leaves its cell empty rather than going
            // through `shown`.
            const auto it = values.find(s);
            h += QStringLiteral("<td>%1</td>")
                     .arg(esc(it == values.end() ? QString() : shown(form, s, it->second)));
        }
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

// Fixed black-on-white colours for the drawings, so the printed diagram does not follow the
// desktop's theme.
QPalette printPalette() {
    QPalette p;
    for (auto role : {QPalette::WindowText, QPalette::Text}) p.setColor(role, Qt::black);
    for (auto role : {QPalette::Base, QPalette::Window}) p.setColor(role, Qt::white);
    return p;
}

}  // namespace

// Order matters: texts are applied, the state is reset and tips are switched on before the
// start-up form is built, giving the form the window would show.
std::unique_ptr<model::Form> windowForm() {
    auto f = std::make_unique<model::Form>();
    app::applyWindowTexts(*f);
    app::start_up::resetFormState(*f);
    f->tips_on();
    app::start_up::buildStartUpForm(*f);
    return f;
}

SettingsSheet::SettingsSheet(model::Form& form, SheetHeader header)
    : form_(form), header_(std::move(header)) {}

// Lays out ten pin rows of 32 points each on the left, in a pin-number column, a caption column
// and a drawing column, with the board and the sensor drawn to their right.
QImage SettingsSheet::wiringDiagram() const {
    constexpr int kRow = 32;
    constexpr int kPinCol = 24;
    constexpr int kCaptionCol = 170;
    constexpr int kDrawingCol = 190;
    constexpr int kGap = 16;
    const QSizeF board = ui::drawings::naturalSize(QStringLiteral("zat_e"));
    const QSizeF sensor = ui::drawings::naturalSize(QStringLiteral("dallas"));
    // The right-hand drawings start at 24 + 170 + 190 = 384 points, plus a gap of 16.
    const int left = kPinCol + kCaptionCol + kDrawingCol;
    // The height is at least the ten rows (320 points), or taller if the board, a 12-point gap and
    // the sensor need more.
    const QSize size(left + kGap + int(std::max(board.width(), sensor.width())),
                     std::max(10 * kRow, int(board.height() + 12 + sensor.height())));
    // Allocated at three pixels per point, and the painter is scaled to match, so all coordinates
    // below stay in points.
    QImage image(size * kDiagramScale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(kDiagramScale, kDiagramScale);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    const QPalette palette = printPalette();
    model::Form& f = form_;
    // Pins 10 down to 1, each with the drawing the page shows beside it.
    const model::Picture* rows[] = {
        &f.Picture_out3, &f.Picture_out2, &f.Picture_out1, &f.Picture_gnd2, &f.Picture_z4,
        &f.Picture_z3,   &f.Picture_z2,   &f.Picture_z1,   &f.Picture_gnd1, &f.Picture_12v};
    p.setPen(QColor(160, 160, 160));
    // Grey grid lines are drawn in a first pass and the black texts in a second, so the pen is
    // changed only once.
    for (int i = 0; i < 10; ++i) {
        const int y = i * kRow;
        p.drawRect(QRect(0, y, kPinCol + kCaptionCol, kRow));
        p.drawLine(kPinCol, y, kPinCol, y + kRow);
    }
    p.setPen(Qt::black);
    for (int i = 0; i < 10; ++i) {
        const int y = i * kRow;
        // Reads the pin grid from row 2 on, so drawing row i takes grid row i + 2: the pin number
        // from column 0 and the caption from column 1. The order of `rows` must follow the grid's
        // rows.
        p.drawText(QRect(0, y, kPinCol, kRow), Qt::AlignCenter, f.MSFlexGrid_pins.cell(i + 2, 0));
        p.drawText(QRect(kPinCol + 4, y, kCaptionCol - 4, kRow), Qt::AlignVCenter | Qt::AlignLeft,
                   f.MSFlexGrid_pins.cell(i + 2, 1).trimmed());
        ui::drawings::paint(p, QRectF(kPinCol + kCaptionCol, y, kDrawingCol, kRow),
                            rows[i]->drawing(), palette);
    }
    // The drawing names come from the form's pictures, so the diagram shows whatever those
    // pictures currently hold; a name `paint` does not know leaves its area blank.
    ui::drawings::paint(p, QRectF(QPointF(left + kGap, 0), board), f.Picture_zat_e.drawing(),
                        palette);
    ui::drawings::paint(p, QRectF(QPointF(left + kGap, board.height() + 12), sensor),
                        f.Picture_dallas.drawing(), palette);
    p.end();
    return image;
}

QString SettingsSheet::html(bool embedImages) const {
    model::Form& f = form_;
    const app::Configuration values = app::configurationOf(f);
    // A map by setting name, used both for lookups and for the blank value of a setting the
    // configuration lacks.
    const std::map<QString, QString> byName(values.begin(), values.end());

    QString h = QStringLiteral(
        "<html><head><meta charset='utf-8'><title>Лист настроек zat-u</title><style>"
        "body { font-family: 'DejaVu Sans', sans-serif; font-size: 9pt; }"
        "h1 { font-size: 14pt; } h2 { font-size: 11pt; margin-top: 12pt; }"
        "table { border-collapse: collapse; margin-bottom: 6pt; }"
        "th, td { border: 1px solid #888; padding: 1px 4px; text-align: left; }"
        "th { background: #eee; font-weight: normal; }"
        "td.mark { text-align: center; min-width: 10px; }"
        "p.caption { margin: 4pt 0 1pt 0; font-weight: bold; }"
        "</style></head><body>");
    h += QStringLiteral("<h1>Лист настроек прибора zat-u</h1><table class='head'>");
    // Escaping runs before the line breaks become `<br>`, so the inserted tags are kept as markup
    // while the header texts stay escaped.
    auto headRow = [&h](const QString& what, const QString& text) {
        h += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                 .arg(esc(what), esc(text).replace(u'\n', QStringLiteral("<br>")));
    };
    headRow(QStringLiteral("Дата"), header_.when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    headRow(QStringLiteral("Версия ПО"),
            header_.version.isEmpty() ? QStringLiteral("неизвестна") : header_.version);
    headRow(QStringLiteral("Настройки"), header_.source);
    headRow(QStringLiteral("Примечание установщика"), header_.note);
    h += QStringLiteral("</table>");

    // What the tables show is not listed again below them.
    QSet<QString> inTables;
    // Collects the names of every cell of every table so that the per-page lists below skip them.
    for (const Table& t : tables())
        for (int k = t.first; k <= t.last; ++k)
            for (const QString& column : t.columns) inTables.insert(cellSetting(t, column, k));

    const image::LayoutElements elements = image::layoutElements(f);
    // One section per tab of the form, numbered from 1 and in tab order.
    for (int page = 0; page < f.SSTab1.tabs(); ++page) {
        h += QStringLiteral("<h2>%1. %2</h2>").arg(page + 1).arg(esc(model::pageTitle(f, page)));
        for (const Table& t : tables())
            if (t.page == page) h += rowsTable(f, t, byName);
        QStringList settings;
        for (const model::Element* e : elements.settings) {
            const QString name = e->fullName();
            // A setting is listed only on the page `settingPlace` assigns it to, and only if no
            // table already shows it.
            if (!inTables.contains(name) && model::settingPlace(f, name).page == page)
                settings << name;
        }
        // Puts the names in the order they appear on the page; without this they follow
        // `layoutElements`' order.
        app::sortInPageOrder(f, settings);
        if (!settings.isEmpty()) {
            h += QStringLiteral("<table class='list'>");
            for (const QString& s : settings)
                h += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                         .arg(esc(model::settingPlace(f, s).label),
                              esc(shown(f, s, byName.count(s) ? byName.at(s) : QString())));
            h += QStringLiteral("</table>");
        }
        for (const model::Grid* g : elements.grids)
            if (model::settingPlace(f, g->name()).page == page) h += gridTable(f, *g);
        // The diagram goes into the section of whichever page holds the pin grid.
        if (page == model::settingPlace(f, QStringLiteral("MSFlexGrid_pins")).page) {
            QString src = kDiagramResource;
            // When embedding, the diagram is encoded as PNG in base64 inside a data URL, so the
            // HTML needs no separate files.
            if (embedImages) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                wiringDiagram().save(&buffer, "PNG");
                src =
                    QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
            }
            // As wide as the text of an A4 page.
            const QImage diagram = wiringDiagram();
            h += QStringLiteral(
                     "<p class='caption'>Схема подключения</p><p><img src='%1' "
                     "width='%2' height='%3' alt='Схема подключения'></p>")
                     .arg(src)
                     .arg(kDiagramWidth)
                     .arg(kDiagramWidth * diagram.height() / diagram.width());
        }
    }
    return h + QStringLiteral("</body></html>");
}

std::unique_ptr<QTextDocument> SettingsSheet::document() const {
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    doc->setDefaultFont(font);
    // The resource is added before `setHtml`, under the URL that `html(false)` uses.
    doc->addResource(QTextDocument::ImageResource, QUrl(kDiagramResource), wiringDiagram());
    doc->setHtml(html(false));
    return doc;
}

void SettingsSheet::print(QPagedPaintDevice& device) const {
    // The document is temporary and is destroyed once printing returns.
    document()->print(&device);
}

bool SettingsSheet::writePdf(const QString& path, QString* error) const {
    // `QSaveFile` writes to a temporary file and replaces `path` only on `commit`, so a failed
    // write leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        // The writer lives in its own scope, so it is destroyed, and finishes its output, before
        // `commit` below.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Лист настроек zat-u"));
        writer.setCreator(QStringLiteral("zat-tools"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        print(writer);
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace zat::sheet
