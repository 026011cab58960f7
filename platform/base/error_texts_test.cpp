#include "platform/base/error_texts.h"

#include <gtest/gtest.h>

#include "host/last_error.h"

namespace {

TEST(ErrorTexts, Win32MessagesHaveNoTrailingBreak) {
    EXPECT_EQ(win32_error_text(ERROR_FILE_NOT_FOUND), CString(L"The file was not found."));
    EXPECT_TRUE(win32_error_text(4242).IsEmpty());
    EXPECT_TRUE(win32_error_text(0xFFFFFFFFu).IsEmpty());
    // Every known text ends in its last visible character.
    for (DWORD code : {0u, 2u, 3u, 5u, 32u, 112u, 126u, 127u, 183u, 1460u, 10054u, 10061u, 10101u}) {
        const CString text = win32_error_text(code);
        ASSERT_FALSE(text.IsEmpty()) << code;
        EXPECT_FALSE(std::iswspace(static_cast<wint_t>(text[text.GetLength() - 1]))) << code;
    }
}

// A message that names a code must never come out as "code: " with nothing
// after it: every number the layers below can set has its text (the socket
// layer's Winsock numbers: system/net/socket_error_text_test.cpp).
TEST(ErrorTexts, EveryCodeTheLayersSetHasAText) {
    // Every errno value through the host layer's translation, ENOENT both ways
    // (anything it does not know becomes ERROR_GEN_FAILURE).
    for (int err = 0; err < 300; ++err) {
        for (bool pathContext : {false, true}) {
            const DWORD code = host::win32_error_from_errno(err, pathContext);
            EXPECT_FALSE(win32_error_text(code).IsEmpty()) << "errno " << err << " gives " << code;
        }
    }
    // The codes set directly: every named one of the host layer, the library
    // loader's missing module and entry point (126, 127) and the aborted copy (1235).
    const DWORD named[] = {ERROR_SUCCESS, ERROR_INVALID_FUNCTION, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                           ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
                           ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY, ERROR_NOT_SAME_DEVICE, ERROR_NO_MORE_FILES,
                           ERROR_WRITE_PROTECT, ERROR_NOT_READY, ERROR_GEN_FAILURE, ERROR_SHARING_VIOLATION,
                           ERROR_LOCK_VIOLATION, ERROR_HANDLE_EOF, ERROR_HANDLE_DISK_FULL, ERROR_NOT_SUPPORTED,
                           ERROR_FILE_EXISTS, ERROR_INVALID_PARAMETER, ERROR_BROKEN_PIPE, ERROR_DISK_FULL,
                           ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_NAME, ERROR_DIR_NOT_EMPTY, ERROR_BUSY,
                           ERROR_ALREADY_EXISTS, ERROR_FILENAME_EXCED_RANGE, ERROR_NO_UNICODE_TRANSLATION,
                           ERROR_OPERATION_ABORTED, ERROR_IO_DEVICE, ERROR_TIMEOUT, ERROR_CANCELLED,
                           ERROR_DIRECTORY, 126, 127, 1235};
    for (DWORD code : named) EXPECT_FALSE(win32_error_text(code).IsEmpty()) << code;
    EXPECT_EQ(win32_error_text(ERROR_GEN_FAILURE), CString(L"A device attached to the system is not functioning."));
}

TEST(ErrorTexts, LastErrorTextLeavesTheLastErrorAlone) {
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(last_error_text(), CString(L"Access is denied."));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(ErrorTexts, ComErrorText) {
    struct Case {
        std::uint32_t hr;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0x80040200u, L"Unknown error 0x80040200"},
        {0x80040205u, L"IDispatch error #5"},
        {0x8004FFFFu, L"IDispatch error #65023"},
        {0x80070005u, L"Access is denied."},
        {0x80070FFFu, L"Unknown error 0x80070FFF"},
        {0x1u, L"Unknown error 0x1"},
    };
    for (const Case& c : cases) EXPECT_EQ(com_error_text(static_cast<HRESULT>(c.hr)), CString(c.text)) << c.hr;
}

}  // namespace
