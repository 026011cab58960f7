#include "gui/widgets/select_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/widgets/smart_entry_test_util.h"

namespace {

namespace ht = host::ui::testing;
using namespace smart_entry_testing;

CString mode_text(const int& v) {
    CString s;
    s.Format(L"Mode %d", v);
    return s;
}
CString mode_row(const int& v) {
    CString s;
    s.Format(L"Mode %d (row)", v);
    return s;
}
const int kModes[] = {10, 20, 30, 40, 50};

// What the select dialog showed when it opened, then the keys pressed in it.
struct DialogLook {
    std::vector<CString> rows;
    CString caption;
    int selected = -2;
    bool opened = false;
};

// Looks at the select dialog that has the focus (through its list) and presses the keys.
Later look_at_dialog(DialogLook& look, std::vector<UINT> keys) {
    return Later(50, [&look, keys] {
        CWnd* focus = CWnd::GetFocus();
        auto* dlg = focus ? dynamic_cast<DlgSelect*>(focus->GetParent()) : nullptr;
        if (dlg) {
            look.opened = true;
            look.caption = dlg->caption;
            look.selected = dlg->list.GetSelectedIndex();
            for (int i = 0; i < dlg->list.GetCount(); ++i) look.rows.push_back(dlg->list.GetCell(i)->GetText());
        }
        for (UINT k : keys) ht::key(k);
    });
}

class SelectEntryTest : public EntryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        StartWith(GetParam());
        entry.Create(&page, CRect(10, 10, 310, 50), PlainStyle(), L"");
        entry.SetEditText(L"Mode");
        entry.valueText = &mode_text;
        entry.SetOnChanged(&changed);
    }
    smart::SelectEntry<int> entry;
    ChangeCounter counter;
    FtionVoid<ChangeCounter> changed{&counter, &ChangeCounter::Changed};
};

TEST_P(SelectEntryTest, WithoutItemsAClickOpensNothing) {
    DialogLook look;
    auto probe = look_at_dialog(look, {VK_ESCAPE});
    ht::click(&entry, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_FALSE(look.opened);
    entry.SetItems(kModes, 0);
    EXPECT_FALSE(entry.Edit());
    EXPECT_EQ(counter.count, 0);
}

TEST_P(SelectEntryTest, APickSetsTheValueAndReopeningPreselectsItsRow) {
    entry.SetItems(kModes, 5);
    {
        DialogLook look;
        auto probe = look_at_dialog(look, {VK_DOWN, VK_DOWN, VK_RETURN});
        ht::click(&entry, CPoint(5, 5));
        ht::run_until_idle();
        ASSERT_TRUE(look.opened);
        EXPECT_EQ(look.caption, L"Mode");
        EXPECT_EQ(look.selected, 0);  // no value yet: the first row
        EXPECT_EQ(look.rows, (std::vector<CString>{L"Mode 10", L"Mode 20", L"Mode 30", L"Mode 40", L"Mode 50"}));
    }
    EXPECT_TRUE(entry.hasValue);
    EXPECT_EQ(entry.value, 30);
    EXPECT_EQ(entry.TextRef(), L"Mode 30");
    EXPECT_EQ(counter.count, 1);
    {
        entry.listText = &mode_row;
        DialogLook look;
        auto probe = look_at_dialog(look, {VK_UP, VK_RETURN});
        ht::click(&entry, CPoint(5, 5));
        ht::run_until_idle();
        EXPECT_EQ(look.selected, 2);
        EXPECT_EQ(look.rows[0], L"Mode 10 (row)");
    }
    EXPECT_EQ(entry.value, 20);
    EXPECT_EQ(entry.TextRef(), L"Mode 20");  // the shown text stays the value text
    EXPECT_EQ(counter.count, 2);
}

CString yes_no(const bool& v) { return v ? L"Yes" : L"No"; }
CString quantity_text(const k2210::UnitQuantity& q) { return q == k2210::QuantityVelocity ? L"Velocity" : L"Length"; }

// The other kinds of values pick the same way: a flag and a quantity code.
TEST_P(SelectEntryTest, FlagsAndQuantitiesArePickedFromTheirLists) {
    static const bool flags[] = {true, false};
    smart::SelectEntry<bool> flag;
    flag.Create(&page, CRect(10, 60, 310, 100), PlainStyle(), L"");
    flag.valueText = &yes_no;
    flag.SetItems(flags, 2);
    flag.SetValue(true);
    {
        DialogLook look;
        auto probe = look_at_dialog(look, {VK_DOWN, VK_RETURN});
        ht::click(&flag, CPoint(5, 5));
        ht::run_until_idle();
        EXPECT_EQ(look.rows, (std::vector<CString>{L"Yes", L"No"}));
        EXPECT_EQ(look.selected, 0);
    }
    EXPECT_FALSE(flag.value);
    EXPECT_EQ(flag.TextRef(), L"No");

    static const k2210::UnitQuantity quantities[] = {k2210::QuantityLength, k2210::QuantityVelocity};
    smart::SelectEntry<k2210::UnitQuantity> quantity;
    quantity.Create(&page, CRect(10, 110, 310, 150), PlainStyle(), L"");
    quantity.valueText = &quantity_text;
    quantity.SetItems(quantities, 2);
    quantity.SetValue(k2210::QuantityVelocity);
    {
        DialogLook look;
        auto probe = look_at_dialog(look, {VK_UP, VK_RETURN});
        ht::click(&quantity, CPoint(5, 5));
        ht::run_until_idle();
        EXPECT_EQ(look.selected, 1);
    }
    EXPECT_EQ(quantity.value, k2210::QuantityLength);
    EXPECT_EQ(quantity.TextRef(), L"Length");
}

TEST_P(SelectEntryTest, AValueOutsideTheListPreselectsNothingAndCancelKeepsTheValue) {
    entry.SetItems(kModes, 5);
    entry.SetValue(35);
    EXPECT_EQ(entry.TextRef(), L"Mode 35");
    DialogLook look;
    auto probe = look_at_dialog(look, {VK_RETURN});  // OK without a row: nothing taken
    ht::click(&entry, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_EQ(look.selected, -1);
    EXPECT_EQ(entry.value, 35);
    DialogLook again;
    auto probe2 = look_at_dialog(again, {VK_DOWN, VK_ESCAPE});
    ht::click(&entry, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_TRUE(again.opened);
    EXPECT_EQ(entry.value, 35);
    EXPECT_EQ(counter.count, 0);
}

TEST_P(SelectEntryTest, TheMarkerSitsRightOfTheTextAndNarrowsTheTextRectangle) {
    const CRect plain = entry.GetInnerRect();
    entry.showMarker = true;
    EXPECT_EQ(entry.GetInnerRect(), plain);  // no items, no marker
    entry.SetItems(kModes, 5);
    entry.SetValue(10);
    const int h = plain.Height();
    CRect narrowed = plain;
    narrowed.right -= h / 2 + h / 4;
    EXPECT_EQ(entry.GetInnerRect(), narrowed);

    const auto drawn = ht::drawing(&entry);
    const host::ui::DrawRecord* text = ht::find_text(drawn, L"Mode 10");
    ASSERT_NE(text, nullptr);
    CRect client;
    entry.GetClientRect(&client);
    // The union of the strokes drawn inside the window (the chevron's two arms).
    auto marker_of = [&client](const std::vector<host::ui::DrawRecord>& records) {
        CRect marker;
        for (const auto& r : records)
            if (r.kind != host::ui::DrawRecord::Text && r.kind != host::ui::DrawRecord::Fill &&
                r.kind != host::ui::DrawRecord::Blit && (r.rect & client) == r.rect)
                marker = marker.IsRectEmpty() ? CRect(r.rect) : (marker | CRect(r.rect));
        return marker;
    };
    const CRect marker = marker_of(drawn);
    ASSERT_FALSE(marker.IsRectEmpty());
    EXPECT_GE(marker.left, text->rect.right);
    EXPECT_LE(marker.right, text->rect.right + h / 4 + h / 2 + 2);
    EXPECT_NEAR(marker.CenterPoint().y, plain.CenterPoint().y, h / 4 + 1);

    // A text too long for the entry is cut at the text rectangle; the marker stays in sight beside it.
    entry.SetText(L"Mode 10 with a description far too long for the entry", true);
    const CRect cut = marker_of(ht::drawing(&entry));
    ASSERT_FALSE(cut.IsRectEmpty());
    EXPECT_GE(cut.left, narrowed.right);
    EXPECT_LE(cut.right, client.right);
}

TEST_P(SelectEntryTest, ARightAlignedTextKeepsItsMarkerInTheRoomRightOfIt) {
    entry.style.format = DT_RIGHT | DT_VCENTER;
    entry.showMarker = true;
    entry.SetItems(kModes, 5);
    entry.SetValue(20);
    const CRect inner = entry.GetInnerRect();
    CRect client;
    entry.GetClientRect(&client);
    const auto drawn = ht::drawing(&entry);
    const host::ui::DrawRecord* text = ht::find_text(drawn, L"Mode 20");
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->rect.right, inner.right, 2);
    CRect marker;
    for (const auto& r : drawn)
        if (r.kind != host::ui::DrawRecord::Text && r.kind != host::ui::DrawRecord::Fill &&
            r.kind != host::ui::DrawRecord::Blit && (r.rect & client) == r.rect)
            marker = marker.IsRectEmpty() ? CRect(r.rect) : (marker | CRect(r.rect));
    ASSERT_FALSE(marker.IsRectEmpty());
    EXPECT_GE(marker.left, inner.right);  // not over the text
    EXPECT_LE(marker.right, client.right);
}

TEST_P(SelectEntryTest, AUnitEntryShowsTheSymbolAndListsNameAndSymbol) {
    static const k2210::Unit units[] = {k2210::units::MPerS, k2210::units::Hz, k2210::units::G};
    smart::UnitEntry u;
    u.Create(&page, CRect(10, 60, 310, 100), PlainStyle(), L"x");
    EXPECT_TRUE(u.showMarker);
    u.SetValue(k2210::units::Empty);
    EXPECT_EQ(u.TextRef(), L"");
    u.SetItems(units, 3);
    u.SetValue(k2210::units::Hz);
    EXPECT_EQ(u.TextRef(), L"Hz");
    DialogLook look;
    auto probe = look_at_dialog(look, {VK_UP, VK_RETURN});
    ht::click(&u, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_EQ(look.selected, 1);
    EXPECT_EQ(look.rows, (std::vector<CString>{L"meters per second [m/s]", L"Hertz [Hz]", L"g [g]"}));
    EXPECT_EQ(u.value, k2210::units::MPerS);
    EXPECT_EQ(u.TextRef(), L"m/s");
    EXPECT_EQ(smart::unit_entry_list_text(k2210::units::Empty), L"");
}

INSTANTIATE_TEST_SUITE_P(KeySets, SelectEntryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeyPanel" : "SoftKeys"; });

}  // namespace
