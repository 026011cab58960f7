// The shape-animation windows in the two programs: the model view and the animation window never
// take touch input themselves; the settings dialog does as every dialog of the interactive
// program, and the engine build registers none of them.
#include <gtest/gtest.h>

#include <memory>

#include "core/defs/definition_builders.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "modules/shape/animation_test_util.h"
#include "modules/shape/animation_wnd.h"
#include "modules/shape/qrb_dialog.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "platform/base/product_identity.h"
#include "platform/settings/board_table_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;

bool Touch(const CWnd& w, ULONG* flags = nullptr) { return IsTouchWindow(w.GetSafeHwnd(), flags) != FALSE; }

class ShapeEngineBuildTest : public instrument_keys_testing::KeysTest,
                             public ::testing::WithParamInterface<ProductProgram> {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        table_.Save();
        instrument().InitCnt(1, 1);
        Start(2, 1280, 800, false);
    }
    void TearDown() override {
        table_.Restore();
        KeysTest::TearDown();
    }
    bool Interactive() const { return GetParam() == ProductProgram::Lumendeck; }
    ScopedProductProgram program_{GetParam()};

private:
    board_table_testing::SavedBoardTable table_;
};

TEST_P(ShapeEngineBuildTest, OnlyTheSettingsDialogOfLumendeckIsRegisteredForTouch) {
    qrb::QrbWindow view(main_.get(), CRect(0, 0, 800, 600));
    view.SetModel(shape_fixture::MachineModel());
    animation_testing::SineAnimation animation;
    animation.SetContent(L"machine", shape_fixture::MachineModel(), {});
    qrb::AnimationWnd player(main_.get(), CRect(0, 0, 800, 600), animation);
    animation.Refresh();
    ht::run_until_idle();
    ASSERT_NE(view.GetSafeHwnd(), nullptr);
    ASSERT_NE(player.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(Touch(view));
    EXPECT_FALSE(Touch(player));

    qrb::QrbDialog dlg;
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(10);
    dlg.Init(QrbHeader(), r, &k2210::meas_limits(), true);
    bool seen = false, touched = !Interactive();
    ULONG flags = 0;
    std::size_t registered = 1;
    pt::Script<qrb::QrbDialog> script({pt::look<qrb::QrbDialog>([&](qrb::QrbDialog& d) {
                                           seen = true;
                                           touched = Touch(d, &flags);
                                           registered = host::ui::touch_windows().size();
                                       }),
                                       pt::cancel<qrb::QrbDialog>()});
    dlg.RunModal(false);
    EXPECT_TRUE(script.Finished());
    ASSERT_TRUE(seen);
    EXPECT_EQ(touched, Interactive());
    EXPECT_EQ(flags, Interactive() ? TWF_WANTPALM : 0u);
    // In the engine build nothing at all is registered, whichever window created it.
    if (!Interactive()) {
        EXPECT_EQ(registered, 0u);
        EXPECT_TRUE(host::ui::touch_windows().empty());
    }
    player.DestroyWindow();
    view.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ShapeEngineBuildTest,
                         ::testing::Values(ProductProgram::Lumendeck, ProductProgram::Stationcore),
                         [](const auto& info) {
                             return info.param == ProductProgram::Lumendeck ? "lumendeck" : "stationcore";
                         });

}  // namespace
