// What the three machine pages share: a picture drawn at the size it is shown,
// its labels real text clear of each other, on the page's own background.
#include "modules/calculator/machine_page_styles.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/framework/ui_theme.h"
#include "modules/calculator/bearing_page.h"
#include "modules/calculator/belt_page.h"
#include "modules/calculator/gearbox_page.h"
#include "modules/calculator/machine_page_test_util.h"

namespace ht = host::ui::testing;

namespace {

template <class Page>
struct Labels;
template <>
struct Labels<BearingsLayer> {
    static std::vector<std::wstring> get() { return {L"Pd", L"Bd", L"Nb", L"\u03C6"}; }
};
template <>
struct Labels<BeltLayer> {
    static std::vector<std::wstring> get() { return {L"D1", L"D2", L"C", L"n1", L"n2"}; }
};
template <>
struct Labels<GearLayer> {
    static std::vector<std::wstring> get() { return {L"z1", L"z2", L"n"}; }
};

template <class Page>
class MachinePagePicture : public machine_page_testing::MachinePageTest {};

using Pages = ::testing::Types<BearingsLayer, BeltLayer, GearLayer>;
TYPED_TEST_SUITE(MachinePagePicture, Pages);

TYPED_TEST(MachinePagePicture, TheLabelsAreTextInsideTheBoxAndApartFromEachOther) {
    TypeParam& p = this->template Open<TypeParam>();
    p.UpdateWindow();
    CRect client;
    p.pictureBox.GetClientRect(&client);
    const auto texts = ht::texts(&p.pictureBox);
    for (const std::wstring& label : Labels<TypeParam>::get())
        EXPECT_NE(ht::find_text(texts, label), nullptr) << std::string(label.begin(), label.end());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(&texts[i].rect, &client) && inside == texts[i].rect) << i;
        EXPECT_GE(texts[i].font_height, 11) << i;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&texts[i].rect, &texts[j].rect)) << i << " " << j;
        }
    }
    // Round the picture the page's own background shows.
    const auto shot = ht::screenshot(&p.pictureBox);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.pixel(0, 0), theme::paper);
    EXPECT_FALSE(p.title.text.IsEmpty());
}

}  // namespace
