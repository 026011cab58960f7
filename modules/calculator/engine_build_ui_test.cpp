// The calculator pages register for touch input only in lumendeck; the rest of their creation is
// the same in both programs.
#include <gtest/gtest.h>

#include <memory>

#include "gui/framework/instrument_keys_test_util.h"
#include "host/ui/testing.h"
#include "modules/calculator/scien_calculator_layer.h"
#include "modules/calculator/std_calculator_layer.h"
#include "platform/base/product_identity.h"

namespace {

namespace ht = host::ui::testing;

class CalculatorEngineBuildTest : public instrument_keys_testing::KeysTest,
                                  public ::testing::WithParamInterface<ProductProgram> {
protected:
    bool Interactive() const { return GetParam() == ProductProgram::Lumendeck; }
    template <class Page>
    void ExpectPage(std::size_t keys) {
        Page page;
        ASSERT_TRUE(page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 900, 700),
                                main_.get(), 1));
        ht::run_until_idle();
        ULONG flags = 0;
        EXPECT_EQ(IsTouchWindow(page.GetSafeHwnd(), &flags) != FALSE, Interactive());
        EXPECT_EQ(flags, Interactive() ? TWF_WANTPALM : 0u);
        EXPECT_EQ(page.Keys().size(), keys);  // the keys are built in both programs
        if (!Interactive()) {
            EXPECT_TRUE(host::ui::touch_windows().empty());
        }
        page.DestroyWindow();
    }
    ScopedProductProgram program_{GetParam()};
};

TEST_P(CalculatorEngineBuildTest, TheStandardAndScientificPagesRegisterForTouchOnlyInLumendeck) {
    Start(2, 1280, 800, false);
    ExpectPage<StdCalculatorLayer>(20);
    ScienCalculatorLayer scientific;
    ASSERT_TRUE(scientific.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), main_.get(), 2));
    ht::run_until_idle();
    EXPECT_EQ(IsTouchWindow(scientific.GetSafeHwnd(), nullptr) != FALSE, Interactive());
    EXPECT_GT(scientific.Keys().size(), 20u);
    scientific.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CalculatorEngineBuildTest,
                         ::testing::Values(ProductProgram::Lumendeck, ProductProgram::Stationcore),
                         [](const auto& info) {
                             return info.param == ProductProgram::Lumendeck ? "lumendeck" : "stationcore";
                         });

}  // namespace
