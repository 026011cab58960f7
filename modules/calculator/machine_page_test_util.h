// Test helpers of the bearing, belt and gearbox pages: a page on a themed
// 1280 x 800 main window with the speed and frequency units configured, and
// typing into entries through the dialogs they open (every dialog answered
// in turn on a timer; message boxes noted as "caption|text" and closed).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/find_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/widgets/smart_display.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"
#include "platform/settings/instrument_globals.h"

namespace machine_page_testing {

class MachinePageTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        savedSpeed_ = instrument_globals().speedUnit;
        savedFrequency_ = instrument_globals().frequencyUnit;
        savedUnitsType_ = instrument_globals().unitsType;
        savedDigits_ = format_settings::precision_graph();
        format_settings::set_precision_graph(5);  // the instrument's usual precision
    }
    void TearDown() override {
        page_.reset();
        instrument_globals().speedUnit = savedSpeed_;
        instrument_globals().frequencyUnit = savedFrequency_;
        instrument_globals().unitsType = savedUnitsType_;
        format_settings::set_precision_graph(savedDigits_);
        KeysTest::TearDown();
    }
    // The page created over most of the window, speeds and
    // frequencies configured in RPM unless the test set other units first.
    template <class Page, class... Args>
    Page& Open(Args&&... args) {
        Start(2, 1280, 800, false);
        auto page = std::make_unique<Page>(std::forward<Args>(args)...);
        page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1280, 720),
                     main_.get(), 1);
        page->MoveWindow(0, 0, 1280, 720, TRUE);
        host::ui::testing::run_until_idle();
        Page& ref = *page;
        page_ = std::move(page);
        return ref;
    }
    void UseRpm() {
        instrument_globals().speedUnit = 14;
        instrument_globals().frequencyUnit = 14;
    }
    // Clicks the window, then answers each dialog that opens with one step (a step typing its
    // text and Enter, or running its own action). The message boxes shown are kept in `boxes`.
    void Click(CWnd& target, std::vector<std::function<void()>> answers = {}) {
        find_dialog_testing::Steps steps(std::move(answers));
        host::ui::testing::click(&target, CPoint(4, 4));
        host::ui::testing::run_until_idle();
        boxes.insert(boxes.end(), steps.boxes.begin(), steps.boxes.end());
        EXPECT_TRUE(steps.Finished()) << "a dialog was not opened";
    }
    static std::function<void()> Typed(const wchar_t* text) {
        std::wstring t(text);
        return [t] {
            host::ui::testing::chars(t.c_str());
            host::ui::testing::key(VK_RETURN);
        };
    }
    static std::function<void()> Pressed(UINT vk) {
        return [vk] { host::ui::testing::key(vk); };
    }
    // Types the text into the entry's number dialog.
    void Type(CWnd& entry, const wchar_t* text, std::vector<std::function<void()>> more = {}) {
        more.insert(more.begin(), Typed(text));
        Click(entry, std::move(more));
    }
    // The number an entry shows, grouping blanks left out; NaN for an empty text.
    static double Shown(const smart::Display& d) {
        std::wstring digits;
        for (wchar_t c : std::wstring(d.text.GetString()))
            if (c != L' ' && c != L'\u00A0' && c != L'\u2009' && c != L'\u202F') digits += c;
        if (digits.empty()) return std::nan("");
        return std::wcstod(digits.c_str(), nullptr);
    }

    std::vector<CString> boxes;
    std::unique_ptr<CWnd> page_;

private:
    std::int32_t savedSpeed_ = 13, savedFrequency_ = 13, savedUnitsType_ = 0;
    int savedDigits_ = 4;
};

}  // namespace machine_page_testing
