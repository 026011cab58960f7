#include "gui/widgets/num_entry.h"

#include <ios>

#include "core/text/text_conversions.h"
#include "gui/framework/entry_error.h"
#include "gui/framework/text_entry_dialog.h"

namespace smart {

bool read_leading_double(const CString& text, double& value) {
    try {
        value = k2210::parse_double(text);
        return true;
    } catch (const std::ios_base::failure&) {
        return false;
    }
}

namespace {

bool parse(const CString& text, double& out, CString& shown) {
    if (!read_leading_double(text, out)) return false;
    shown = text;
    return true;
}

bool parse(const CString& text, int& out, CString& shown) {
    try {
        out = TextToInt(text);
    } catch (const std::exception&) {
        return false;
    }
    shown = IntToText(out);
    return true;
}

}  // namespace

template <class T>
void NumEntry<T>::CheckValue(T v) {
    try {
        checker.Check(v);
    } catch (const ValueCheckerException& e) {
        show_entry_error(editText, e.GetMessage());
        throw;
    }
}

template <class T>
bool NumEntry<T>::Edit() {
    CTextEditDlg dlg(editText, hasValue ? text : CString(), 32, nullptr, true, CString());
    if (dlg.RunModal() != 1) return false;
    const CString typed = dlg.GetText();
    T parsed{};
    CString shown;
    if (!parse(typed, parsed, shown)) return false;
    try {
        CheckValue(parsed);
    } catch (const ValueCheckerException&) {
        return false;
    }
    value = parsed;
    SetText(shown, true);
    return true;
}

template class NumEntry<int>;
template class NumEntry<double>;

}  // namespace smart
