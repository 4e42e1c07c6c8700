/*
 * Turns a setting name as the files write it, optionally with a grid cell as "(row,col)", into
 * where the installer finds it: a caption, a page index, and for cells the row and column
 * captions. A table built once maps each element name to its page, the label whose caption names
 * it or a fixed caption, and a row word. Label captions are read from the live form when the
 * message is made and fall back to builtInCaptions when the label is blank. settingPlace assembles
 * the caption from these, describeSetting adds the page title from SSTab1, and labelBeside tells
 * which label a setting stands beside.
 */
#include "element_labels.h"

#include <QRegularExpression>
#include <map>

#include "form.h"
#include "setting_table.h"

namespace zat::model {

namespace {

using settings::Page;
constexpr Page kStrip = Page::Strip, kModes = Page::Modes, kInputs = Page::Inputs,
               kOwnerCall = Page::OwnerCall, kArming = Page::Arming, kWiring = Page::Wiring,
               kGprs = Page::Gprs, kCsd = Page::Csd;

// Where a setting stands: its page, the label or fixed caption beside it, and the row it
// stands in where one caption heads a column of like settings.
struct Entry {
    // A default-constructed entry belongs to the strip beside the pages.
    Page page = kStrip;
    QString labelName;  // a caption label of the window, read when the message is made
    QString text;       // a caption the window draws itself (or the label's stand-in)
    // Appended after a comma when the whole element is named, and left off when a cell is named
    // because cellLabel then gives the row.
    QString row;        // ", вход 3"
};

// Row words for owners, inputs and outputs, each followed by its one-based number.
QString owner(int k) {
    return QStringLiteral("Хозяин %1").arg(k);
}
QString input(int k) {
    return QStringLiteral("вход %1").arg(k);
}
QString output(int k) {
    return QStringLiteral("выход %1").arg(k);
}

// One entry per setting, by the name the files use. Captions of check boxes are their
// own and need no entry beyond the page.
std::map<QString, Entry> buildTable() {
    std::map<QString, Entry> t;
    // Entries are stored with t[name], so a later entry for the same name replaces an earlier one:
    // the text-setting loop and the strip entries at the end win over anything defined before
    // them.
    auto label = [&t](const QString& name, Page page, const QString& labelName,
                      const QString& row = {}) {
        t[name] = Entry{page, labelName, {}, row};
    };
    auto fixed = [&t](const QString& name, Page page, const QString& text,
                      const QString& row = {}) {
        t[name] = Entry{page, {}, text, row};
    };
    auto own = [&t](const QString& name, Page page) { t[name] = Entry{page, {}, {}, {}}; };

    // Page "РЕЖИМ, ТЕЛЕФОНЫ".
    for (int k = 1; k <= 8; ++k) {
        // For phone(k) the row is the bare number, so "phone(3)" reads as the Label3 caption
        // followed by ", 3".
        label(QStringLiteral("phone(%1)").arg(k), kModes, QStringLiteral("Label3"),
              QString::number(k));
        label(QStringLiteral("Check_ring%1").arg(k), kModes, QStringLiteral("Label42"), owner(k));
        label(QStringLiteral("Check_sms%1").arg(k), kModes, QStringLiteral("Label52"), owner(k));
        label(QStringLiteral("Combo_sms%1").arg(k), kModes, QStringLiteral("Label37"), owner(k));
    }
    // A grid's row: for grids whose rows are owners or outputs, the word before its number.
    const QString ownerRows = QStringLiteral("Хозяин");
    // For these grids the row word names a cell's row when the grid has no fixed column to take it
    // from. With one fixed row, row 2 becomes "Хозяин 2", from 2 - 1 + 1.
    label(QStringLiteral("MSFlexGrid_z_o"), kModes, QStringLiteral("Label23"), ownerRows);
    label(QStringLiteral("MSFlexGrid_sms_command"), kModes, QStringLiteral("Label18"), ownerRows);
    label(QStringLiteral("MSFlexGrid_active_unch"), kModes, QStringLiteral("Label44"), ownerRows);
    // With no row word, cellLabel falls back to "строка N".
    label(QStringLiteral("MSFlexGrid_temperature"), kModes, QStringLiteral("Label60"));
    label(QStringLiteral("phone(9)"), kModes, QStringLiteral("Label59"));
    for (const char* c : {"Check_busy_on", "Check_full_circle", "Check_tone_on", "Check_bez_call",
                          "Check_start_sms", "Check_beep_bez_gsm", "Check_clock_off"})
        own(QString::fromLatin1(c), kModes);

    // Page "ВХОДЫ И ВЫХОДЫ".
    // Its cells are named by the input and the column caption above them.
    fixed(QStringLiteral("MSFlexGrid_inputs_properties"), kInputs,
          QStringLiteral("Свойства входов"));
    for (int k = 1; k <= 8; ++k) {
        // Text_z is indexed from 0, so input k is Text_z(k-1). Text_z(8) to Text_z(10) are outputs
        // 1 to 3 below.
        label(QStringLiteral("Text_z(%1)").arg(k - 1), kInputs, QStringLiteral("Label33"),
              input(k));
        label(QStringLiteral("Check_zero%1").arg(k), kInputs, QStringLiteral("Label6"), input(k));
    }
    for (int k = 1; k <= 3; ++k) {
        fixed(QStringLiteral("Text_z(%1)").arg(7 + k), kInputs, QStringLiteral("Выход"), output(k));
        fixed(QStringLiteral("Combo_out%1").arg(k), kInputs, QStringLiteral("Режим работы выхода"),
              output(k));
        fixed(QStringLiteral("Check_invert_out%1").arg(k), kInputs,
              QStringLiteral("Инверсия сигнала"), output(k));
        fixed(QStringLiteral("Check_state_out%1").arg(k), kInputs,
              QStringLiteral("при включении устройства"), output(k));
    }
    label(QStringLiteral("MSFlexGrid_inputs_to_out"), kInputs, QStringLiteral("Label35"),
          QStringLiteral("выход"));
    fixed(QStringLiteral("Combo_del_alarm"), kInputs, QStringLiteral("задержка тревоги, единицы"));
    fixed(QStringLiteral("Combo_del_oxrana"), kInputs, QStringLiteral("задержка охраны, единицы"));
    fixed(QStringLiteral("Combo_short_beep"), kInputs, QStringLiteral("короткий сигнал Сирены, с"));
    own(QStringLiteral("Check_beep_auto_off"), kInputs);

    // Page "ЗВОНОК ХОЗЯИНА".
    label(QStringLiteral("MSFlexGrid_owner_call"), kOwnerCall, QStringLiteral("Label5"),
          QStringLiteral("Хозяин"));
    fixed(QStringLiteral("MSFlexGrid_custom_out"), kOwnerCall,
          QStringLiteral("выходы, которые переключает звонок"));
    fixed(QStringLiteral("MSFlexGrid_owners"), kOwnerCall, QStringLiteral("Хозяева"));
    label(QStringLiteral("Combo_mic"), kOwnerCall, QStringLiteral("Label62"));

    // Page "ВКЛ/ВЫКЛ ОХРАНЫ".
    fixed(QStringLiteral("MSFlexGrid_owners_"), kArming, QStringLiteral("Хозяева"));
    fixed(QStringLiteral("Combo_auto_oxrana_on"), kArming,
          QStringLiteral("Автопостановка на охрану"));
    fixed(QStringLiteral("Combo_auto_oxrana_off"), kArming, QStringLiteral("Автоснятие с охраны"));
    const QString arm = QStringLiteral("постановка на охрану");
    const QString disarm = QStringLiteral("снятие с охраны");
    fixed(QStringLiteral("Check_oxr_on_call"), kArming, QStringLiteral("Звонок Хозяину"), arm);
    fixed(QStringLiteral("Check_oxr_of_call"), kArming, QStringLiteral("Звонок Хозяину"), disarm);
    fixed(QStringLiteral("Combo_oxr_on_long"), kArming, QStringLiteral("звонок"), arm);
    fixed(QStringLiteral("Combo_oxr_of_long"), kArming, QStringLiteral("звонок"), disarm);
    fixed(QStringLiteral("Check_oxr_on_sms"), kArming, QStringLiteral("SMS Хозяину"), arm);
    fixed(QStringLiteral("Check_oxr_of_sms"), kArming, QStringLiteral("SMS Хозяину"), disarm);
    own(QStringLiteral("Check_only_al_beep"), kArming);
    label(QStringLiteral("MSFlexGrid_input_oxr"), kArming, QStringLiteral("Label29"));
    label(QStringLiteral("MSFlexGrid_dtmf_oxr"), kArming, QStringLiteral("Label48"));
    label(QStringLiteral("MSFlexGrid_sms_oxr"), kArming, QStringLiteral("Label49"));
    label(QStringLiteral("MSFlexGrid_call_to_owner"), kArming, QStringLiteral("Label46"),
          QStringLiteral("Хозяин"));
    label(QStringLiteral("MSFlexGrid_sms_to_owner"), kArming, QStringLiteral("Label47"),
          QStringLiteral("Хозяин"));

    // Page "БЛОК-СХЕМА".
    fixed(QStringLiteral("MSFlexGrid_pins"), kWiring, QStringLiteral("контакты"));

    // Page "GPRS-НАСТРОЙКИ".
    for (const char* c : {"Check_gprs", "Check_on_line", "Check_gprs_clock", "Check_gprs_balance",
                          "Check_alarm_gprs", "Check_oxrana_gprs"})
        own(QString::fromLatin1(c), kGprs);
    // The server fields (in the setting table) have the rows of MSFlexGrid_gprs_label for
    // captions; see settingPlace.
    fixed(QStringLiteral("MSFlexGrid_gprs_label"), kGprs, QStringLiteral("Подписи веб-сервера"));

    // Page "CSD-соединение".
    fixed(QStringLiteral("phone(0)"), kCsd, QStringLiteral("Хозяин-D для передачи данных (CSD)"));
    own(QStringLiteral("Check_csd_in"), kCsd);
    label(QStringLiteral("Text_zat_phone"), kCsd, QStringLiteral("Label_zat_ph"));
    fixed(QStringLiteral("Combo_sms"), kCsd, QStringLiteral("SMS-команда"));
    fixed(QStringLiteral("Text_sms"), kCsd, QStringLiteral("текст SMS"));
    fixed(QStringLiteral("Text_at"), kCsd, QStringLiteral("ответы модема"));
    fixed(QStringLiteral("MSFlexGrid_csd_input"), kCsd, QStringLiteral("состояние устройства"));

    // The text settings of the setting table.
    auto text = [](const char16_t* t) { return t ? QString::fromUtf16(t) : QString(); };
    for (const settings::TextSetting& s : settings::textSettings())
        t[text(s.name)] = Entry{s.page, text(s.label), text(s.caption), text(s.row)};

    // The strip beside the pages.
    fixed(QStringLiteral("cmbPort"), kStrip, QStringLiteral("Порт"));
    fixed(QStringLiteral("Combo_com"), kStrip, QStringLiteral("Управление потоком"));
    fixed(QStringLiteral("txtComSet"), kStrip, QStringLiteral("настройки порта"));
    own(QStringLiteral("Check_csd_mode"), kStrip);
    fixed(QStringLiteral("Text_file_name"), kStrip, QStringLiteral("файл"));
    return t;
}

// Built on first use by a function-local static, which C++ initialises once, and shared by every
// later call.
const std::map<QString, Entry>& table() {
    static const std::map<QString, Entry> t = buildTable();
    return t;
}

// Captions as the window shows them on one line: the column captions break words with
// blanks, and some captions end in an arrow that points at the field.
QString oneLine(QString s) {
    // simplified() collapses runs of blanks, so " без   охр" becomes "без охр". The pattern then
    // removes a trailing arrow of one or more dashes and ">", with any blanks around it.
    s = s.simplified();
    static const QRegularExpression arrow(QStringLiteral("\\s*-+\\s*>$"));
    s.remove(arrow);
    return s;
}

// dynamic_cast gives null both for a name the registry lacks and for an element without a caption.
// A blank live caption also falls back to the built-in list, searched in order, and empty is
// returned when neither has the name.
QString captionOf(const Form& form, const QString& labelName) {
    if (const auto* l = dynamic_cast<const Captioned*>(form.reg.find(labelName)))
        if (!l->caption().trimmed().isEmpty()) return oneLine(l->caption());
    for (const auto& [name, text] : builtInCaptions())
        if (name == labelName) return oneLine(text);
    return {};
}

// The order of preference is the named label's caption, then the fixed text, then, for entries
// with neither (check boxes), the element's own caption, and last the element name itself.
QString entryLabel(const Form& form, const QString& element, const Entry& e, bool cell) {
    QString text = !e.labelName.isEmpty() ? captionOf(form, e.labelName) : e.text;
    if (text.isEmpty() && e.labelName.isEmpty()) text = captionOf(form, element);
    if (text.isEmpty()) text = element;
    return e.row.isEmpty() || cell ? text : text + QStringLiteral(", ") + e.row;
}

// Column captions of the input properties, which stand in labels above the grid.
const QStringList& inputPropertyCaptions() {
    // Indexed by the grid's column number directly: column 0 takes Label11's caption and column 13
    // takes Label36's. The label numbers do not run in order.
    static const QStringList names = {
        QStringLiteral("Label11"), QStringLiteral("Label12"), QStringLiteral("Label13"),
        QStringLiteral("Label14"), QStringLiteral("Label16"), QStringLiteral("Label17"),
        QStringLiteral("Label25"), QStringLiteral("Label26"), QStringLiteral("Label30"),
        QStringLiteral("Label32"), QStringLiteral("Label31"), QStringLiteral("Label34"),
        QStringLiteral("Label4"),  QStringLiteral("Label36")};
    return names;
}

QString cellLabel(const Form& form, const Grid& g, const QString& rowNoun, int row, int col) {
    QString rowText, colText;
    // Row text comes from column 0 only when the grid has fixed columns. Otherwise, or when that
    // cell is blank, it is the row word, or "строка" when there is none, with the row counted from
    // 1 after the fixed rows.
    if (g.fixedCols() > 0) rowText = oneLine(g.cell(row, 0));
    if (rowText.isEmpty())
        rowText = QStringLiteral("%1 %2")
                      .arg(rowNoun.isEmpty() ? QStringLiteral("строка") : rowNoun)
                      .arg(row - g.fixedRows() + 1);
    // This grid's column captions stand in labels above it, and its rows are named as inputs by
    // the raw row number, so row 1 reads "вход 1". A column past the list of captions falls to
    // "столбец N".
    if (&g == &form.MSFlexGrid_inputs_properties) {
        rowText = input(row);
        if (col < inputPropertyCaptions().size())
            colText = captionOf(form, inputPropertyCaptions().at(col));
    } else if (g.fixedRows() > 0) {
        // Other grids take the column caption from their first row, when they have a fixed row.
        colText = oneLine(g.cell(0, col));
    }
    // Counted after the fixed columns: column 3 in a grid with one fixed column gives "столбец 3".
    if (colText.isEmpty()) colText = QStringLiteral("столбец %1").arg(col - g.fixedCols() + 1);
    return rowText + QStringLiteral(", ") + colText;
}

}  // namespace

SettingPlace settingPlace(const Form& form, const QString& setting) {
    // Matches only the two-number cell form: "MSFlexGrid_z_o(2,3)" gives the element
    // "MSFlexGrid_z_o", row 2 and column 3, while "phone(3)" does not match and is looked up
    // whole.
    static const QRegularExpression cellName(QStringLiteral("^(\\w+)\\((\\d+),(\\d+)\\)$"));
    const QRegularExpressionMatch m = cellName.match(setting);
    const QString element = m.hasMatch() ? m.captured(1) : setting;
    const auto it = table().find(element);
    // An unknown setting is shown under its own name, on the strip.
    if (it == table().end()) return {setting, int(kStrip)};
    SettingPlace place{entryLabel(form, element, it->second, m.hasMatch()), int(it->second.page)};

    const Grid& gprsRows = form.MSFlexGrid_gprs_label;
    // The three GPRS server fields take their caption from rows 0 to 2 of MSFlexGrid_gprs_label,
    // column 0, when that cell is not blank, replacing the caption from the table.
    const int server = element == QLatin1String("Text_apn_sim1") ? 0
                       : element == QLatin1String("Text_ip")     ? 1
                       : element == QLatin1String("Text_port")   ? 2
                                                                 : -1;
    if (server >= 0 && !gprsRows.cell(server, 0).trimmed().isEmpty())
        place.label = oneLine(gprsRows.cell(server, 0));

    if (m.hasMatch()) {
        const auto* g = dynamic_cast<const Grid*>(form.reg.find(element));
        const int row = m.captured(2).toInt(), col = m.captured(3).toInt();
        // The cell part is added only when the element really is a grid and the row and column lie
        // inside it. Otherwise the label names the whole grid.
        if (g && row < g->rows() && col < g->cols())
            place.label += QStringLiteral(": ") + cellLabel(form, *g, it->second.row, row, col);
    }
    return place;
}

QString labelBeside(const QString& setting) {
    const auto it = table().find(setting);
    if (it == table().end()) return {};
    const Entry& e = it->second;
    const bool grid = setting.startsWith(QLatin1String("MSFlexGrid_"));
    // Entries with a row word share one column label with their neighbours, so only grids and
    // settings without a row get a label name back. Fixed and own entries have none and give an
    // empty string.
    return e.row.isEmpty() || grid ? e.labelName : QString();
}

QString pageTitle(const Form& form, int page) {
    // A page outside SSTab1's tabs gives an empty title rather than an error.
    if (page < 0 || page >= form.SSTab1.tabs()) return {};
    return form.SSTab1.tabCaption(page);
}

QString describeSetting(const Form& form, const QString& setting) {
    const SettingPlace place = settingPlace(form, setting);
    // For example a cell setting reads as «caption: row, column» (страница «title»).
    const QString label = QStringLiteral("«%1»").arg(place.label);
    if (place.page < 0) return label;
    return label + QStringLiteral(" (страница «%1»)").arg(pageTitle(form, place.page));
}

// The fallback captions for labels, used when the window's label is blank. captionOf takes the
// first entry whose name matches.
const std::vector<std::pair<QString, QString>>& builtInCaptions() {
    // The column captions of MSFlexGrid_inputs_properties keep their blanks: the window
    // breaks them into short lines.
    static const std::vector<std::pair<QString, QString>> captions = {
        // Page "РЕЖИМ, ТЕЛЕФОНЫ".
        {QStringLiteral("Label3"), QStringLiteral("Телефоны Хозяев")},
        {QStringLiteral("Label42"), QStringLiteral("Звонок")},
        {QStringLiteral("Label52"), QStringLiteral("SMS")},
        {QStringLiteral("Label37"), QStringLiteral("тип SMS")},
        {QStringLiteral("Label23"), QStringLiteral("входы для оповещения")},
        {QStringLiteral("Label18"), QStringLiteral("SMS-команды")},
        {QStringLiteral("Label44"), QStringLiteral("выход при голосовом соединении")},
        {QStringLiteral("Label21"), QStringLiteral("USSD запрос для Баланса SIM-карты")},
        {QStringLiteral("Label57"), QStringLiteral("порог Баланса SIM-карты")},
        {QStringLiteral("Label40"), QStringLiteral("*10 минут, периодическая SMS")},
        {QStringLiteral("Label59"), QStringLiteral("номер e-mail сервиса")},
        {QStringLiteral("Label61"), QStringLiteral("Температура: Tmin, Tmax, фильтр")},
        {QStringLiteral("Label60"), QStringLiteral("Кому SMS о температуре")},
        {QStringLiteral("Label_power_save"), QStringLiteral("Невидимый, ч (0 - выкл)")},
        // Page "ВХОДЫ И ВЫХОДЫ".
        {QStringLiteral("Label11"), QStringLiteral("   Вкл")},
        {QStringLiteral("Label12"), QStringLiteral(" Зв кор")},
        {QStringLiteral("Label13"), QStringLiteral(" Зв длин")},
        {QStringLiteral("Label14"), QStringLiteral("SMS")},
        {QStringLiteral("Label16"), QStringLiteral(" без   охр")},
        {QStringLiteral("Label17"), QStringLiteral("  в охр")},
        {QStringLiteral("Label25"), QStringLiteral("Задер   жка")},
        {QStringLiteral("Label26"), QStringLiteral(" По изм")},
        {QStringLiteral("Label30"), QStringLiteral(" три   бип")},
        {QStringLiteral("Label32"), QStringLiteral("длин  бип")},
        {QStringLiteral("Label31"), QStringLiteral("вход  охр")},
        {QStringLiteral("Label34"), QStringLiteral(" мон  охр")},
        {QStringLiteral("Label4"), QStringLiteral("   1 трев")},
        {QStringLiteral("Label36"), QStringLiteral("Тихо")},
        {QStringLiteral("Label33"), QStringLiteral("Название")},
        {QStringLiteral("Label27"), QStringLiteral("Текст для коротких СМС при тревоге")},
        {QStringLiteral("Label24"), QStringLiteral("Фильтр, *10 мс")},
        {QStringLiteral("Label6"), QStringLiteral("Тревога (охрана), в случае")},
        {QStringLiteral("Label35"), QStringLiteral("Входы для режимов \"при нарушении входа\"")},
        // Page "ЗВОНОК ХОЗЯИНА".
        {QStringLiteral("Label5"), QStringLiteral("Входящий звонок Хозяина")},
        {QStringLiteral("Label20"),
         QStringLiteral("номер Пополнение/Баланс  при Конференции (ТЛ 433, МТС 7722)")},
        // Page "ВКЛ/ВЫКЛ ОХРАНЫ".
        {QStringLiteral("Label15"), QStringLiteral("ОБЩИЕ ВКЛЮЧАТЕЛИ")},
        {QStringLiteral("Label28"), QStringLiteral("Оповещение Хозяев при ВКЛ/ВЫКЛ охраны")},
        {QStringLiteral("Label29"), QStringLiteral("ВКЛ/ВЫКЛ охраны по входу постановки/снятия")},
        {QStringLiteral("Label48"), QStringLiteral("ВКЛ/ВЫКЛ охраны DTMF-командой")},
        {QStringLiteral("Label49"), QStringLiteral("ВКЛ/ВЫКЛ охраны SMS-командой")},
        {QStringLiteral("Label46"), QStringLiteral("Звонком при ВКЛ/ВЫКЛ охраны звонком Хозяина")},
        {QStringLiteral("Label47"), QStringLiteral("SMS при ВКЛ/ВЫКЛ охраны звонком Хозяина")},
        // Page "GPRS-НАСТРОЙКИ".
        {QStringLiteral("Label53"),
         QStringLiteral("период передачи на веб-сервер, ~мин (0 - выкл)")},
    };
    return captions;
}

}  // namespace zat::model
