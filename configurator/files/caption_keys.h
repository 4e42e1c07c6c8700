#pragma once

#include <QString>
#include <vector>

namespace zat::model {
class Form;
class ListChoice;
}  // namespace zat::model

namespace zat::files {

// One line of the caption file: its key and the caption it names. The reader and the
// writer both walk this one table, so a key can never be written that is not read back.
struct CaptionKey {
    enum class Target {
        WindowTitle,  // the main window's title
        Caption,      // caption of a button or check box
        ListItem,     // an item of a list that is rebuilt in place
        OutputItem,   // an item of an output-mode list (save_temp_out1..3)
        GridCell,     // a fixed cell of a grid
    };

    QString key;  // exactly as in the file, letter case included
    Target target;
    QString element;  // element name as the registry knows it ("Cmd(0)")
    int index = 0;    // list item, or grid row
    int column = 0;   // grid column
};

// The 85 keys in the order the writer writes them.
const std::vector<CaptionKey>& captionKeys();

// The key of that exact text, or nullptr for a key the window does not know.
const CaptionKey* findCaptionKey(const QString& key);

// The item a list is left on after one of its items has been relabelled or read by the
// writer; -1 for a list the caption file does not touch.
int fixedCaptionItem(const QString& listName);

}  // namespace zat::files
