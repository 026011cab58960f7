// Test helpers of the settings dialogs on the parameter-list screen: a themed
// main window at 1 280 x 800 with the soft keys and the drawing recorded, the
// typed texts of the number entries, a scripted modal run, the texts of the
// open list and the texts drawn.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"

namespace settings_dialog_testing {

class DialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 1280, 800, false);
        host::ui::set_draw_recording(true);
    }
    void TearDown() override {
        format_settings::reset_defaults();
        KeysTest::TearDown();
    }
    // Runs the dialog with the steps; true after OK. The boxes shown are kept.
    template <class D>
    bool Run(D& dlg, std::vector<typename param_dialog_testing::Script<D>::Step> steps, bool alignRight = false) {
        param_dialog_testing::Script<D> script(std::move(steps));
        const bool ok = dlg.RunModal(alignRight);
        EXPECT_TRUE(script.Finished());
        boxes = script.boxes;
        return ok;
    }

    param_dialog_testing::TypedTexts typed;
    std::vector<CString> boxes;  // "caption|text"
};

// The texts of the open list.
template <class D>
std::vector<CString> choices(const D& d) {
    std::vector<CString> out;
    for (int i = 0; d.submenu != nullptr && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
    return out;
}

// The texts the dialog's window drew, once it has painted.
template <class D>
std::vector<std::wstring> drawn_texts(D& d) {
    d.RedrawWindow();
    d.UpdateWindow();
    std::vector<std::wstring> out;
    for (const host::ui::DrawRecord& r : host::ui::testing::texts(&d)) out.push_back(r.text);
    return out;
}

inline bool has_text(const std::vector<std::wstring>& drawn, const std::wstring& text) {
    for (const std::wstring& t : drawn)
        if (t == text) return true;
    return false;
}

}  // namespace settings_dialog_testing
