#include "modules/screens/project_list_panel.h"

#include <algorithm>
#include <cwctype>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "platform/localisation/text_sections.h"

void set_project_list_options(MySelectDlg& panel, const CString& title, const CString& itemWord) {
    panel.options = MySelectDlg::Options{};
    panel.options.title = title;
    panel.options.okCaption = k2210::buttons_texts().Ok;
    panel.options.cancelCaption = k2210::menu_texts().MainScreen;
    panel.options.key6Caption = itemWord;
    panel.options.multiSelect = true;
    panel.SetToggleOnMove(true);
    panel.fillBoundsWidth = true;
}

MyListBoxTag file_time_tag(const FILETIME& written) {
    MyListBoxTag tag;
    tag.first = static_cast<std::int32_t>(written.dwLowDateTime);
    tag.second = static_cast<std::int32_t>(written.dwHighDateTime);
    return tag;
}

CString notices_mark() {
    const CString& notices = k2210::menu_project_texts().Notices;
    CString mark;
    mark.Format(L" (%c)", notices.IsEmpty() ? L'N' : notices[0]);
    return mark;
}

const CString& project_name_refused() {
    static const CString refused = L"./\\|?*<>:\"";
    return refused;
}

bool ends_with_nocase(const std::wstring& s, const wchar_t* tail) {
    const std::wstring t(tail);
    if (s.size() < t.size()) return false;
    std::wstring end = s.substr(s.size() - t.size());
    std::transform(end.begin(), end.end(), end.begin(), ::towlower);
    return end == t;
}

bool ask_for_items(const CString& verb, const CString& severalFormat, const std::vector<std::wstring>& names) {
    CString question;
    if (names.size() == 1) question.Format(L"%s %s?", verb.GetString(), names.front().c_str());
    else question.Format(severalFormat.GetString(), static_cast<int>(names.size()));
    return question_box(CString(), question) == msg_flags::kYes;
}

void clear_each(const std::vector<std::wstring>& names, const std::function<k2210::Ret(const std::wstring&)>& clear) {
    const auto& m = k2210::messages_texts();
    NotifyWndScope busy(m.Clearing);
    for (const std::wstring& name : names) {
        const k2210::Ret r = clear(name);
        if (r != k2210::NoError) {
            message_box_lines(m.CannotClearItem, {k2210::ret_text(r)});
            break;
        }
    }
}
