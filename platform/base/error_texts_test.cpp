#include "platform/base/error_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/last_error.h"
#include "platform/base/testing/main_log_capture.h"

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

struct RecordingPower : PowerBackend {
    int keep = 0, allow = 0;
    std::pair<int, int> version{10, 0};
    void KeepDisplayOn() override { ++keep; }
    void AllowDisplayOff() override { ++allow; }
    std::pair<int, int> SystemVersion() override { return version; }
};

TEST(PowerManagement, DisplayRequestsGoThroughTheBackend) {
    auto rec = std::make_shared<RecordingPower>();
    auto old = set_power_backend(rec);
    keep_display_on();
    keep_display_on();
    allow_display_off();
    EXPECT_EQ(rec->keep, 2);
    EXPECT_EQ(rec->allow, 1);
    set_power_backend(nullptr);
    keep_display_on();  // the default does nothing
    EXPECT_EQ(rec->keep, 2);
    set_power_backend(old);
}

TEST(PowerManagement, BrightnessStaysAtItsDefaultAndNothingChanges) {
    MainLogCapture log;
    auto rec = std::make_shared<RecordingPower>();
    rec->version = {5, 1};
    auto old = set_power_backend(rec);
    SystemPowerManagement pm;
    pm.Initialize();
    EXPECT_FALSE(pm.IsSupported());
    EXPECT_FALSE(pm.HasScheme());
    DWORD b = 0;
    pm.GetBrightness(b);
    EXPECT_EQ(b, 100u);
    pm.BrightnessDown(b);
    EXPECT_EQ(b, 100u);
    pm.BrightnessUp(b);
    EXPECT_EQ(b, 100u);
    pm.SetBrightness(30);
    pm.GetBrightness(b);
    EXPECT_EQ(b, 100u);
    EXPECT_THAT(log.Texts(), ::testing::ElementsAre("Initializing power management", "Windows version: 5.1",
                                                    "Power management not supported for this windows version"));
    set_power_backend(old);
}

}  // namespace
