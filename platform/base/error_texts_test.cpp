#include "platform/base/error_texts.h"

#include <gtest/gtest.h>

#include "host/last_error.h"

namespace {

TEST(ErrorTexts, Win32MessagesHaveNoTrailingBreak) {
    EXPECT_EQ(win32_error_text(ERROR_FILE_NOT_FOUND), CString(L"The system cannot find the file specified."));
    EXPECT_TRUE(win32_error_text(4242).IsEmpty());
    EXPECT_TRUE(win32_error_text(0xFFFFFFFFu).IsEmpty());
    // Every known text ends in its last visible character.
    for (DWORD code : {0u, 2u, 3u, 5u, 32u, 112u, 126u, 127u, 183u, 1460u, 10054u, 10061u, 10101u}) {
        const CString text = win32_error_text(code);
        ASSERT_FALSE(text.IsEmpty()) << code;
        EXPECT_FALSE(std::iswspace(static_cast<wint_t>(text[text.GetLength() - 1]))) << code;
    }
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
