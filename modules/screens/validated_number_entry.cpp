#include "modules/screens/validated_number_entry.h"

#include <array>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/widgets/display3.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/window_ops.h"

namespace {

// The reason texts of codes 1 to 4, looked up in the catalogue each time so a
// language loaded later shows in its own words.
const CString* reason_text(int code) {
    k2210::MessagesTexts& t = k2210::messages_texts();
    const std::array<const CString*, 4> reasons = {&t.MustBeGreater, &t.MustBeGreaterOrEq, &t.MustBeLess,
                                                   &t.MustBeLessOrEq};
    if (code < 1 || code > 4) return nullptr;
    return reasons[static_cast<std::size_t>(code - 1)];
}

void refusal_box(const CString& message) { message_box(message, CString()); }

// Reads the whole text as one T: nothing but blanks may follow the number.
template <class T>
bool read_whole(const CString& text, T& value) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    T v{};
    if (!(in >> v)) return false;
    in >> std::ws;
    if (!in.eof()) return false;
    value = v;
    return true;
}

CString prompt_of(const Display3& display, const CString& name) {
    // The label's colon ends a row on the screen, not a prompt.
    CString label = utils::window_text(&display.label);
    label.TrimRight();
    label.TrimRight(L':');
    CString title;
    title.Format(L"%s %s", label.GetString(),
                 utils::window_text(&display.unit).GetString());
    title.TrimRight();
    if (name.IsEmpty()) return title;
    CString prompt;
    prompt.Format(L"%s: %s", name.GetString(), title.GetString());
    return prompt;
}

template <class T, class Read, class Check>
bool edit_display(Display3& display, const std::vector<std::shared_ptr<k2210::Extreme<T>>>& validators,
                  const CString& name, const CString& caption, Read read, Check check) {
    const CString prompt = prompt_of(display, name);
    // The limit messages name the value by the caller's name, or by the prompt when there is none.
    const CString subject = name.IsEmpty() ? prompt : name;
    CString text = utils::window_text(&display.value);
    for (;;) {
        CTextEditDlg dlg(caption, text, 0, nullptr, CTextEditDlg::kNumber, prompt);
        if (dlg.RunModal() != 1) return false;
        text = dlg.GetText();
        T value{};
        if (!read(text, value)) {
            refusal_box(limit_refusal_text(0, prompt, CString()));
            continue;
        }
        bool accepted = true;
        for (const auto& v : validators) {
            if (v && !check(value, *v, subject)) {
                accepted = false;
                break;
            }
        }
        if (!accepted) continue;
        display.SetValue(text);
        return true;
    }
}

}  // namespace

CString limit_refusal_text(int code, const CString& name, const CString& limitText) {
    const CString* reason = reason_text(code);
    const CString& words = reason ? *reason : k2210::messages_texts().InvalidValue;
    CString message;
    if (reason && name.IsEmpty()) message.Format(L"%s %s", words.GetString(), limitText.GetString());
    else if (reason) message.Format(L"%s: %s %s", name.GetString(), words.GetString(), limitText.GetString());
    else if (name.IsEmpty()) message = words;
    else message.Format(L"%s: %s", name.GetString(), words.GetString());
    return message;
}

bool read_entry_int(const CString& text, int& value) { return read_whole(text, value); }

bool read_entry_double(const CString& text, double& value) {
    double v = 0.0;
    if (!read_whole(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool check_limits_int(int value, const k2210::Extreme<int>& validator, const CString& name) {
    const int code = validator.Test(value);
    if (code == 0) return true;
    CString limit;
    limit.Format(L"%d", validator.bound);
    refusal_box(limit_refusal_text(code, name, limit));
    return false;
}

bool check_limits_double(double value, const k2210::Extreme<double>& validator, const CString& name) {
    const int code = validator.Test(value);
    if (code == 0) return true;
    CString limit;
    limit.Format(L"%.3g", validator.bound);
    refusal_box(limit_refusal_text(code, name, limit));
    return false;
}

bool edit_display_int(Display3& display, const IntValidatorList& validators, const CString& name,
                      const CString& caption) {
    return edit_display<int>(display, validators, name, caption, read_entry_int, check_limits_int);
}

bool edit_display_double(Display3& display, const k2210::BoundList& validators, const CString& name,
                         const CString& caption) {
    return edit_display<double>(display, validators, name, caption, read_entry_double, check_limits_double);
}
