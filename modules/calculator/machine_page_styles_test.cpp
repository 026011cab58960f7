// What the three machine pages share: the picture each finds in the picture
// folder, shown on the page's own background.
#include "modules/calculator/machine_page_styles.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme.h"
#include "modules/calculator/bearing_page.h"
#include "modules/calculator/belt_page.h"
#include "modules/calculator/gearbox_page.h"
#include "modules/calculator/machine_page_test_util.h"

namespace ht = host::ui::testing;

namespace {

template <class Page>
class MachinePagePicture : public machine_page_testing::MachinePageTest {};

using Pages = ::testing::Types<BearingsLayer, BeltLayer, GearLayer>;
TYPED_TEST_SUITE(MachinePagePicture, Pages);

TYPED_TEST(MachinePagePicture, AMissingPictureLeavesTheBoxEmptyOnThePagesBackground) {
    this->pictures = this->P(L"no pictures here");
    TypeParam& p = this->template Open<TypeParam>();
    EXPECT_TRUE(p.picture.empty());
    p.UpdateWindow();
    const auto shot = ht::screenshot(&p.pictureBox);
    ASSERT_FALSE(shot.empty());
    for (const CPoint at :
         {CPoint(0, 0), CPoint(shot.width() / 2, shot.height() / 2), CPoint(2, shot.height() - 1)})
        EXPECT_EQ(shot.pixel(at.x, at.y), theme::paper) << at.x << "," << at.y;
    // The rest of the page is there all the same.
    EXPECT_FALSE(p.title.text.IsEmpty());
}

}  // namespace
