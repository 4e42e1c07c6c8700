/*
 * Reads, applies and writes the caption file, whose key TAB text lines relabel the window's title,
 * buttons, list items and grid cells. Reading and writing both go through the captionKeys table:
 * applyCaptionText looks up each parsed key and applies its text, while captionFileBytes writes
 * one line per table key holding the text shown now. A list item is changed by rebuilding the
 * whole list. Whenever a list has been rebuilt, or the writer has finished reading it, the list is
 * set to its fixed item so its rule runs. Elements are found by name in form.reg and cast to the
 * type their key's target implies.
 */
#include "caption_file.h"

#include <QDir>
#include <QStringList>

#include "caption_keys.h"
#include "caption_lines.h"
#include "cp1251.h"
#include "form.h"
#include "text_files.h"
#include "zat_error.h"

namespace zat::files {
namespace {

using model::Captioned;
using model::Form;
using model::Grid;
using model::ListChoice;
using Target = CaptionKey::Target;

// The cast is not checked: it relies on the key table naming only elements of this kind.
ListChoice& listOf(Form& form, const QString& name) {
    return static_cast<ListChoice&>(*form.reg.find(name));
}

Captioned& captionedOf(Form& form, const QString& name) {
    return static_cast<Captioned&>(*form.reg.find(name));
}

Grid& gridOf(Form& form, const QString& name) {
    return static_cast<Grid&>(*form.reg.find(name));
}

// Puts the list on its fixed item; the change runs the list's rule like a choice in the
// window would.
void selectFixedItem(ListChoice& list) {
    const int fixed = fixedCaptionItem(list.name());
    // Lists the file does not touch give -1, and an index past the list's end is not selected.
    if (fixed >= 0 && fixed < list.listCount()) list.setListIndex(fixed);
}

// The list is emptied and filled again with the new text in place of item `index`; the
// emptying drops the selection, so selecting the fixed item always runs the rule.
void rebuildList(ListChoice& list, int index, const QString& text) {
    QStringList items = list.items();
    // An index outside the list leaves the list and its selection as they were.
    if (index < 0 || index >= items.size()) return;
    items[index] = text;
    list.setItems(items);
    selectFixedItem(list);
}

void apply(Form& form, const CaptionKey& k, const QString& value) {
    switch (k.target) {
        case Target::WindowTitle:
            form.Caption = value;
            return;
        case Target::Caption:
            captionedOf(form, k.element).setCaption(value);
            return;
        case Target::ListItem:
            rebuildList(listOf(form, k.element), k.index, value);
            return;
        case Target::OutputItem:
            // The last letter of the element name picks the output, so "Combo_out2" rebuilds
            // comboOut(2).
            save_temp_out(form, k.element.back().digitValue(), value, k.index);
            return;
        case Target::GridCell:
            gridOf(form, k.element).setCell(k.index, k.column, value);
            return;
    }
}

QString currentText(Form& form, const CaptionKey& k) {
    switch (k.target) {
        case Target::WindowTitle:
            return form.Caption;
        case Target::Caption:
            return captionedOf(form, k.element).caption();
        case Target::ListItem:
        case Target::OutputItem:
            // value() gives an empty text for an item past the end of the list.
            return listOf(form, k.element).items().value(k.index);
        case Target::GridCell:
            return gridOf(form, k.element).cell(k.index, k.column);
    }
    return {};
}

QStringList headerLines() {
    const QString stars = QStringLiteral("//") + QString(100, u'*');
    return {
        stars,
        QStringLiteral("//"),
        QStringLiteral("//    Можно изменять подписи элементов конфигуратора на свое усмотрение "
                       "(пользовательский текст после табуляции)"),
        QStringLiteral("//"),
        QStringLiteral(
            "//    You can change configurator element's label by yourself (text after TAB)"),
        QStringLiteral("//"),
        stars,
        QString(),
    };
}

bool isList(const CaptionKey& k) {
    return k.target == Target::ListItem || k.target == Target::OutputItem;
}

}  // namespace

QString captionFilePath(const QString& workingDir) {
    return QDir(workingDir).filePath(kCaptionFileName);
}

void load_c_file(Form& form, const QString& workingDir) {
    // The full path is stored before reading, so f_r_name holds it even when the read throws.
    form.f_r_name = captionFilePath(workingDir);
    applyCaptionText(form, cp1251::decode(readWholeFile(form.f_r_name)));
    form.pumpEvents();
}

void applyCaptionText(Form& form, const QString& text) {
    // Applied in file order, so of two lines with one key the later text stays.
    for (const auto& [key, value] : caption_lines::parse(text))
        if (const CaptionKey* k = findCaptionKey(key)) apply(form, *k, value);
}

QByteArray captionFileBytes(Form& form) {
    QStringList lines = headerLines();
    const std::vector<CaptionKey>& keys = captionKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const CaptionKey& k = keys[i];
        lines << k.key + u'\t' + currentText(form, k);
        // The table keeps each list's keys together, so after Combo_mic's Text2 the next key names
        // a grid, and Combo_mic goes back to item 1.
        const bool lastOfList =
            isList(k) && (i + 1 == keys.size() || keys[i + 1].element != k.element);
        if (lastOfList) selectFixedItem(listOf(form, k.element));
    }
    // The header and key lines are joined first and then encoded as Windows-1251 in one step.
    return cp1251::encode(caption_lines::join(lines));
}

void save_c_file(Form& form, const QString& workingDir) {
    // Only the bare file name is stored here, whereas load_c_file stores the full path.
    form.f_r_name = kCaptionFileName;
    replaceFile(captionFilePath(workingDir), captionFileBytes(form));
}

void save_temp_out(Form& form, int k, const QString& text, int index) {
    rebuildList(form.comboOut(k), index, text);
}

}  // namespace zat::files
