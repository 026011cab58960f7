// Test fixture of the converter pages: a page window over a themed main
// window, a fresh temporary folder for the page's files, and the message
// boxes the page shows noted and closed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "gui/widgets/smart_entry_test_util.h"
#include "platform/base/utils_error.h"
#include "modules/calculator/calculator_layer.h"

namespace calculator_testing {

namespace ht = host::ui::testing;
using smart_entry_testing::BoxWatch;
using smart_entry_testing::Later;

class PageTest : public smart_entry_testing::EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        StartWith(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("k2calc_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        oldHook_ = utils::set_message_box_hook(
            [this](const CString& caption, const CString& text) { errors.push_back({caption, text}); });
    }
    void TearDown() override {
        if (page_) Close();
        utils::set_message_box_hook(oldHook_);
        EntryTest::TearDown();
        std::filesystem::remove_all(root_);
    }
    std::wstring P(const std::string& rel) const { return (root_ / rel).wstring(); }
    std::filesystem::path N(const std::string& rel) const { return root_ / rel; }

    // Creates the page's window over the main window's client area (clicks are hit-tested on the screen).
    template <class Page>
    Page& Open(std::unique_ptr<Page> page) {
        Page& p = *page;
        page_ = std::move(page);
        CRect client;
        main_->GetClientRect(&client);
        EXPECT_TRUE(p.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, main_.get(), 9));
        p.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ht::run_until_idle();
        return p;
    }
    // Destroys the page window and deletes the page, as the menu does.
    void Close() {
        if (page_->GetSafeHwnd()) page_->DestroyWindow();
        page_.reset();
        ht::run_until_idle();
    }
    // Picks row `down` rows below the preselected one in the list the entry opens.
    static void Pick(CWnd& entry, int down) {
        Later pick(50, [down] {
            for (int i = 0; i < down; ++i) ht::key(VK_DOWN);
            for (int i = 0; i < -down; ++i) ht::key(VK_UP);
            ht::key(VK_RETURN);
        });
        ht::click(&entry, CPoint(5, 5));
        ht::run_until_idle();
    }
    static double Number(const smart::Display& d) { return std::wcstod(d.text.GetString(), nullptr); }
    // The text a display drew last, with its colour (empty and 0xFFFFFFFF when none).
    static std::pair<std::wstring, COLORREF> Drawn(smart::Display& d) {
        std::pair<std::wstring, COLORREF> last{std::wstring(), 0xFFFFFFFF};
        for (const auto& r : ht::texts(&d)) last = {r.text, r.color};
        return last;
    }

    // The errors the page showed (UtilsError::Show): caption and text.
    std::vector<BoxWatch::Box> errors;
    std::filesystem::path root_;
    utils::MessageBoxHook oldHook_;
    std::unique_ptr<CalculatorLayer> page_;
};

}  // namespace calculator_testing
