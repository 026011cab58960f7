// The exception family of the utility and user-interface layers.
//
// An error is a short list of message lines: the first for the user, the rest
// as details. Every constructor that takes a text writes one line to the main
// log at level 0 when the error is made, so a failure is logged where it
// arises even when it is later wrapped, shown or swallowed.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "core/ret.h"
#include "host/cstring.h"
#include "host/win_types.h"
#include "platform/base/error_texts.h"

namespace utils {

class UtilsError {
public:
    UtilsError() = default;
    // Lines: text. Logs the detail, or the text when the detail is empty.
    UtilsError(const CString& text, const CString& detail);
    // Lines: text, then the inner error's lines.
    UtilsError(const CString& text, const CString& detail, const UtilsError& inner);

    // Appends the text as the last line; empty texts are not added.
    void AddLine(const CString& text);
    CString Text(const CString& separator) const;
    CString Front() const;
    CString Details() const;
    // A message box with the first line as caption and the other lines as
    // text; nothing when there are no lines.
    void Show() const;

    const std::deque<CString>& Lines() const { return lines_; }

protected:
    std::deque<CString> lines_;
};

class UtilsErrorWinError : public UtilsError {
public:
    // Lines: text, the system message of the code. Logs "%s / 0x%x / %s".
    UtilsErrorWinError(const CString& text, const CString& detail, DWORD code);
    // The calling thread's last error, read as the error is made.
    UtilsErrorWinError(const CString& text, const CString& detail);
    UtilsErrorWinError(const CString& text, DWORD code);

    DWORD Code() const { return code_; }

private:
    DWORD code_ = 0;
};

class UtilsErrorHR : public UtilsError {
public:
    // Lines: text, "%s (%x)" of the COM error text and the code.
    UtilsErrorHR(const CString& text, const CString& detail, HRESULT hr);

    HRESULT Code() const { return hr_; }

private:
    HRESULT hr_ = 0;
};

// The user cancelled; carries no lines and logs nothing.
class UtilsErrorUserAbort : public UtilsError {
public:
    UtilsErrorUserAbort() = default;
};

// The error of a result code, none for 0. Codes of failing file-system calls
// (1, 24, 25, 26) become the more precise code of the last Win32 error where
// one applies, else a UtilsErrorWinError with that error.
std::shared_ptr<UtilsError> make_error_from_ret(k2210::Ret code);
// Throws the error of a non-zero code as UtilsError.
void check_ret(k2210::Ret code);
// True for 0; otherwise shows the error wrapped as (text, detail, error).
bool check_ret_and_show(k2210::Ret code, const CString& text, const CString& detail);

// Where UtilsError::Show sends its caption and text. Until a window can show
// them the default writes them to the main log; the UI installs the real
// message box. An empty function restores the default. Returns the old hook.
using MessageBoxHook = std::function<void(const CString& caption, const CString& text)>;
MessageBoxHook set_message_box_hook(MessageBoxHook hook);

}  // namespace utils
