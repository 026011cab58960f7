#include "gui/graphs/balance_result_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/framework/ui_theme.h"
#include "gui/graphs/balance_demo_project.h"
#include "gui/graphs/graph_test_util.h"
#include "platform/localisation/text_sections.h"
#include "platform/format/numeric_text.h"
#include "project/balancer/project_balancer.h"
#include "testsupport/temp_dir_test.h"

namespace {

using host::ui::DrawRecord;

std::wstring trial_legend() { return std::wstring(L": ") + k2210::balancer_texts().TrialPosition.GetString(); }

class BalanceResultTableTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        table.SetPictureFolder(P(L"none"));  // masses as filled circles
    }
    void Draw(const balance_demo::Options& o) {
        project = balance_demo::make_project(o);
        canvas.Clear();
        table.Draw(area, *project);
        records = canvas.Records();
    }
    std::vector<const DrawRecord*> Texts(const std::wstring& t) const {
        std::vector<const DrawRecord*> out;
        for (const DrawRecord& r : records)
            if (r.kind == DrawRecord::Text && r.text == t) out.push_back(&r);
        return out;
    }
    const DrawRecord* Text(const std::wstring& t, bool rightHalf = false) const {
        for (const DrawRecord* r : Texts(t))
            if ((CRect(r->rect).CenterPoint().x >= area.CenterPoint().x) == rightHalf) return r;
        return nullptr;
    }
    // The table line (1 = the lowest) a text stands on.
    int Line(const DrawRecord* r) const {
        const int mid = CRect(r->rect).CenterPoint().y;
        return (area.bottom - mid) / table.LineHeight() + 1;
    }
    // The caption's row: its value and unit on the same line, in order.
    void ExpectRow(const std::wstring& caption, const std::wstring& value, const std::wstring& unit, int line,
                   bool rightHalf) {
        SCOPED_TRACE(caption);
        const DrawRecord* c = Text(caption, rightHalf);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Line(c), line);
        const int left = rightHalf ? area.CenterPoint().x : area.left;
        EXPECT_EQ(c->rect.left, left + 5);
        const DrawRecord* v = nullptr;
        for (const DrawRecord* r : Texts(value))
            if (Line(r) == line && (r->rect.left >= area.CenterPoint().x) == rightHalf) v = r;
        ASSERT_NE(v, nullptr) << value;
        // Right-aligned in the value column after the caption column.
        EXPECT_EQ(v->rect.right, left + 5 + table.CaptionWidth() + table.ValueWidth());
        if (unit.empty()) return;
        const DrawRecord* u = nullptr;
        for (const DrawRecord* r : Texts(unit))
            if (Line(r) == line && (r->rect.left >= area.CenterPoint().x) == rightHalf) u = r;
        ASSERT_NE(u, nullptr) << unit;
        EXPECT_EQ(u->rect.left, v->rect.right + 5);
    }
    int FilledMassCircles() const {
        int n = 0;
        for (const DrawRecord& r : records)
            if (r.kind == DrawRecord::Ellipse && r.filled && r.fill == theme::ink) ++n;
        return n;
    }

    graph_testing::ThemedCanvas canvas;
    BalanceResultTable table{&canvas.dc};
    std::unique_ptr<k2210::ProjectBalancer> project;
    std::vector<DrawRecord> records;
    const CRect area{0, 0, 1200, 700};
};

TEST_F(BalanceResultTableTest, OneFreePlaneShowsItsAngleAndMass) {
    Draw(balance_demo::Options{});
    const k2210::CorrectionWeight w = project->GetTotalCorrection(0);
    const DrawRecord* title = Text(L"Plane 1");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(CRect(title->rect).CenterPoint().x, 600, 1);
    EXPECT_GE(title->rect.top, 5);
    EXPECT_TRUE(Texts(L"Plane 2").empty());
    ExpectRow(L"Angle:", std::wstring(format_phase(w.angle).GetString()), L"[°]", 5, false);
    ExpectRow(L"Mass:", std::wstring(format_graph_value(w.mass, false).GetString()), L"[g]", 4, false);
    // The picture: the mass at its angle, no arc.
    EXPECT_EQ(FilledMassCircles(), 1);
    EXPECT_TRUE(Texts(L"Arc").empty());
    EXPECT_FALSE(Texts(trial_legend()).empty());
}

TEST_F(BalanceResultTableTest, TwoPlanesSplitTheRectangleAndFollowTheSecondPlanesCount) {
    balance_demo::Options o;
    o.planes = 2;
    o.components = 8;
    o.componentsPlane2 = 0;  // as plane 1
    Draw(o);
    ASSERT_NE(Text(L"Plane 1"), nullptr);
    ASSERT_NE(Text(L"Plane 2", true), nullptr);
    EXPECT_NEAR(CRect(Text(L"Plane 2", true)->rect).CenterPoint().x, 900, 1);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        const k2210::CorrectionWeight w = project->GetTotalCorrection(right ? 1 : 0);
        ASSERT_EQ(w.kind, k2210::CorrectionWeight::Components);
        ExpectRow(L"Mass 1:", std::wstring(format_graph_value(w.partMass[0], false).GetString()), L"[g]", 5, right);
        ExpectRow(L"Component 1:", std::to_wstring(w.component[0]), L"", 4, right);
        ExpectRow(L"Mass 2:", std::wstring(format_graph_value(w.partMass[1], false).GetString()), L"[g]", 3, right);
        ExpectRow(L"Component 2:", std::to_wstring(w.component[1]), L"", 2, right);
    }
    EXPECT_EQ(FilledMassCircles(), 4);
    // 8 blades on each side, numbered 1 to 8 (the trial marker may cover one of them).
    int pies = 0;
    for (const DrawRecord& r : records) pies += r.kind == DrawRecord::Pie;
    EXPECT_EQ(pies, 16);

    // A count of 1 frees the second plane; the first keeps its positions.
    o.componentsPlane2 = 1;
    Draw(o);
    ASSERT_NE(Text(L"Component 1:"), nullptr);
    EXPECT_EQ(Text(L"Component 1:", true), nullptr);
    const k2210::CorrectionWeight w2 = project->GetTotalCorrection(1);
    ExpectRow(L"Angle:", std::wstring(format_phase(w2.angle).GetString()), L"[°]", 5, true);
    ExpectRow(L"Mass:", std::wstring(format_graph_value(w2.mass, false).GetString()), L"[g]", 4, true);
}

TEST_F(BalanceResultTableTest, TheSecondPlaneTurnsTheOtherWay) {
    balance_demo::Options o;
    o.planes = 2;
    o.rotation = 0;
    Draw(o);
    // Angles run with the rotation: clockwise in plane 1, counter-clockwise in plane 2.
    const DrawRecord* left = Text(L"90°");
    const DrawRecord* right = Text(L"90°", true);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_GT(CRect(left->rect).CenterPoint().x, 300);
    EXPECT_LT(CRect(right->rect).CenterPoint().x, 900);
}

TEST_F(BalanceResultTableTest, NoCorrectionYetShowsNoValues) {
    auto p = std::make_unique<k2210::ProjectBalancer>();
    p->settings.image = 0;
    p->SetPlaneMapSize(1);
    p->AddRun();
    canvas.Clear();
    table.Draw(area, *p);
    records = canvas.Records();
    ExpectRow(L"Angle:", L"-", L"[°]", 5, false);
    ExpectRow(L"Mass:", L"-", L"[g]", 4, false);
    EXPECT_EQ(FilledMassCircles(), 0);
    BalanceResultTable none(nullptr);
    none.Draw(area, *p);
}

}  // namespace
