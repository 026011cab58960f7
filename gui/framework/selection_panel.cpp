#include "gui/framework/selection_panel.h"

#include <algorithm>

MySelectDlg::MySelectDlg() {
    notifyMessage = cellbox::kPanelMessage;
    activateOnDoubleClickOnly = true;
    activateAsEnter = false;
    activateAsRight = true;
}

void MySelectDlg::AddActionRow(const CString& label, const MyListBoxTag& tag, unsigned id, const CString& marker,
                               const CString& note, const CString& rightText, const CString& suffix) {
    settings.actionRows = true;
    AddRow(label, L"", id, nullptr, nullptr, 0, marker, note, 0, true, rightText, suffix, tag);
}

void AddActionRow(MyListBox& list, const CString& label, unsigned id, const CString& marker, const CString& note,
                  const CString& rightText, const CString& suffix) {
    list.AddRow(label, L"", id, nullptr, nullptr, 0, marker, note, 0, true, rightText, suffix, {});
}

void AddTextRows(MyListBox& list, std::vector<CString>& texts, bool sort) {
    if (sort)
        std::stable_sort(texts.begin(), texts.end(),
                         [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (const CString& t : texts) list.AddRow(t, L"", 0, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
}
