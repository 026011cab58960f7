#include "platform/base/utils_error.h"

#include <mutex>

#include "host/last_error.h"
#include "platform/base/logger.h"

namespace utils {

namespace {

const CString& text_or_detail(const CString& text, const CString& detail) { return detail.IsEmpty() ? text : detail; }

void default_message_box(const CString& caption, const CString& text) {
    main_log().Log(0, L"Message box: %s / %s", caption, text);
}

std::mutex g_hook_mutex;
MessageBoxHook& hook_slot() {
    static MessageBoxHook hook = default_message_box;
    return hook;
}

MessageBoxHook current_hook() {
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    return hook_slot();
}

bool is_file_system_code(k2210::Ret code) {
    return code == k2210::SystError || code == k2210::Write || code == k2210::Read || code == k2210::FileDescriptor;
}

}  // namespace

UtilsError::UtilsError(const CString& text, const CString& detail) {
    AddLine(text);
    main_log().Log(0, text_or_detail(text, detail));
}

UtilsError::UtilsError(const CString& text, const CString& detail, const UtilsError& inner) {
    AddLine(text);
    for (const CString& line : inner.lines_) AddLine(line);
    main_log().Log(0, L"%s", text_or_detail(text, detail));
}

void UtilsError::AddLine(const CString& text) {
    if (!text.IsEmpty()) lines_.push_back(text);
}

CString UtilsError::Text(const CString& separator) const {
    CString out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += separator;
        out += lines_[i];
    }
    return out;
}

CString UtilsError::Front() const { return lines_.empty() ? CString() : lines_.front(); }

CString UtilsError::Details() const {
    CString out;
    for (std::size_t i = 1; i < lines_.size(); ++i) {
        if (i > 1) out += L'\n';
        out += lines_[i];
    }
    return out;
}

void UtilsError::Show() const {
    if (lines_.empty()) return;
    current_hook()(lines_.front(), Details());
}

UtilsErrorWinError::UtilsErrorWinError(const CString& text, const CString& detail, DWORD code) : code_(code) {
    const CString message = win32_error_text(code);
    AddLine(text);
    AddLine(message);
    main_log().Log(0, L"%s / 0x%x / %s", text_or_detail(text, detail), code, message);
}

UtilsErrorWinError::UtilsErrorWinError(const CString& text, const CString& detail)
    : UtilsErrorWinError(text, detail, GetLastError()) {}

UtilsErrorWinError::UtilsErrorWinError(const CString& text, DWORD code) : UtilsErrorWinError(text, CString(), code) {}

UtilsErrorHR::UtilsErrorHR(const CString& text, const CString& detail, HRESULT hr) : hr_(hr) {
    const CString message = com_error_text(hr);
    const auto u = static_cast<std::uint32_t>(hr);
    AddLine(text);
    CString line;
    line.Format(L"%s (%x)", message, u);
    AddLine(line);
    main_log().Log(0, L"%s / %s (%x)", text_or_detail(text, detail), message, u);
}

std::shared_ptr<UtilsError> make_error_from_ret(k2210::Ret code) {
    // The failed call's error, taken before anything else can change it.
    const DWORD last = GetLastError();
    for (;;) {
        if (code == k2210::NoError) return nullptr;
        const CString text = k2210::ret_text(code);
        const CString detail = k2210::ret_detail_text(code);
        if (!is_file_system_code(code)) return std::make_shared<UtilsError>(text, detail);
        SetLastError(last);
        const k2210::Ret precise = k2210::ret_from_last_error(code);
        if (precise == code) return std::make_shared<UtilsErrorWinError>(text, detail, last);
        code = precise;
    }
}

void check_ret(k2210::Ret code) {
    if (code == k2210::NoError) return;
    const std::shared_ptr<UtilsError> error = make_error_from_ret(code);
    throw UtilsError(*error);
}

bool check_ret_and_show(k2210::Ret code, const CString& text, const CString& detail) {
    try {
        check_ret(code);
        return true;
    } catch (const UtilsErrorUserAbort&) {
        return false;
    } catch (const UtilsError& e) {
        UtilsError(text, detail, e).Show();
        return false;
    }
}

MessageBoxHook set_message_box_hook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    MessageBoxHook old = hook_slot();
    hook_slot() = hook ? std::move(hook) : MessageBoxHook(default_message_box);
    return old;
}

}  // namespace utils
