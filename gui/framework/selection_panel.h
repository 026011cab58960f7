// MySelectDlg: the list panel a screen opens over itself to let the user pick an
// item (a file, a record, a measurement, names, notes). Not modal: a list box the
// screen creates with itself as owner and keeps as an overlay, reacting to its
// notifications (0x8006 for Enter, Escape, Left and Right; 0x8005 code 8 for a
// selection change). A click selects; the release after a double click runs Right.
// Also the row helpers the screens fill such panels with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui/framework/list_box.h"

class MySelectDlg : public MyListBox {
public:
    // What the screens store for the panel and read back when it is shown (its title, its
    // key labels and further options); 23 values and a flag.
    struct PanelSettings {
        std::array<std::int32_t, 23> values{};
        bool actionRows = false;  // a row was added with AddActionRow
        PanelSettings() { values[14] = 1; }
    };

    // What the screen's key layouts and status text read while the panel is open; the code
    // that opens the panel sets them.
    struct Options {
        CString title;                       // the panel's caption in the status bar
        bool left = false;                   // Left enabled
        bool right = false;                  // Right enabled (with rows)
        bool ok = true;                      // OK enabled (with rows)
        bool cancel = true;                  // Escape and cancel enabled
        bool paging = false;                 // page-up and page-down keys
        bool properties = false;             // Right shows "Properties"
        bool find = false;                   // a find key when no first action is set
        CString okCaption, cancelCaption;    // empty: "OK", "Cancel"
        CString customFirstCaption;          // key 0 with its own caption (empty: none)
        CString firstAction, secondAction, thirdAction;  // keys 1 to 3 (empty: none)
        CString key6Caption;                 // key 6 (empty: none)
        bool titleInMainStatus = false;      // on a large display the title in the main status
        bool fileTime = false;               // the selected row's time (its tag) as status text
        bool multiSelect = false;            // cells can be checked (the marking mode)
        bool sorted = false;                 // the rows are sorted by text (the sort key)
    };

    MySelectDlg();

    void AddActionRow(const CString& label, const MyListBoxTag& tag, unsigned id, const CString& marker,
                      const CString& note, const CString& rightText, const CString& suffix);

    PanelSettings settings;
    Options options;
};

// A row with a label only and the given texts, zero tag, on any list.
void AddActionRow(MyListBox& list, const CString& label, unsigned id, const CString& marker, const CString& note,
                  const CString& rightText, const CString& suffix);
// One plain row per text, sorted first (ascending, without regard to case, in place) when asked.
void AddTextRows(MyListBox& list, std::vector<CString>& texts, bool sort);
