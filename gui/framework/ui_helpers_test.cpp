#include "gui/framework/ui_helpers.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "host/ui/testing.h"

TEST(UiHelpers, CentringAndPhaseWrapping) {
    EXPECT_EQ(centre_start(0, 100, 30), 35);
    EXPECT_EQ(centre_start(0, 101, 31), 35);
    for (const auto& [in, out] : std::vector<std::pair<double, double>>{
             {180, 180}, {-180, 180}, {540, 180}, {-190, 170}, {725, 5}, {DBL_MAX, DBL_MAX}})
        EXPECT_DOUBLE_EQ(wrap_phase_deg(in), out) << in;
    double slope = 0, intercept = 0;
    line_through_points(1, 3, 2, 6, slope, intercept);
    EXPECT_DOUBLE_EQ(slope, 2.0);
    EXPECT_DOUBLE_EQ(intercept, 0.0);
}

TEST(UiHelpers, TypedDatesAndHoursAreRepaired) {
    const SYSTEMTIME ref{2024, 5, 0, 1, 0, 0, 0, 0};
    struct Case {
        WORD year, month, day, hour, minute;
        bool h24;
        WORD wantMonth, wantDay, wantHour, wantMinute;
    };
    for (const Case& c : {Case{2024, 4, 31, 10, 0, true, 4, 30, 10, 0}, Case{1900, 2, 29, 10, 0, true, 2, 28, 10, 0},
                          Case{2000, 2, 29, 10, 0, true, 2, 29, 10, 0}, Case{2024, 3, 3, 0, 75, false, 3, 3, 1, 59},
                          Case{2024, 13, 0, 30, 0, true, 5, 1, 23, 0}}) {
        SYSTEMTIME t{c.year, c.month, 0, c.day, c.hour, c.minute, 0, 0};
        fix_system_time(t, ref, c.h24);
        EXPECT_EQ(t.wMonth, c.wantMonth) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t.wDay, c.wantDay) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t.wHour, c.wantHour);
        EXPECT_EQ(t.wMinute, c.wantMinute);
    }
    for (const auto& [hour, want, pm] : std::vector<std::tuple<WORD, WORD, bool>>{
             {0, 12, false}, {12, 12, true}, {23, 11, true}, {25, 11, true}}) {
        SYSTEMTIME t{};
        t.wHour = hour;
        bool isPm = false;
        to_12_hour(t, isPm);
        EXPECT_EQ(t.wHour, want) << hour;
        EXPECT_EQ(isPm, pm) << hour;
    }
}

TEST(UiHelpers, SplitStringKeepsOrDropsEmptyParts) {
    auto split = [](const wchar_t* text, bool keep) {
        std::vector<CString> out;
        split_string(text, L";", out, keep);
        return out;
    };
    EXPECT_EQ(split(L"a;;b", false), (std::vector<CString>{L"a", L"b"}));
    EXPECT_EQ(split(L"a;;b", true), (std::vector<CString>{L"a", L"", L"b"}));
    EXPECT_EQ(split(L"a; b", false), (std::vector<CString>{L"a", L"b"}));
    EXPECT_EQ(split(L"a;", false), (std::vector<CString>{L"a"}));
    EXPECT_EQ(split(L"a;", true), (std::vector<CString>{L"a"}));
}

TEST(UiHelpers, AFailedFreeSpaceQueryGivesUnknownFigures) {
    const DiskFigures f = disk_sizes_gib(L"/no/such/volume/anywhere");
    EXPECT_FALSE(f.known);
    EXPECT_EQ(disk_figure_text(f, f.totalGiB), CString(L"unknown"));
    EXPECT_EQ(disk_used_percent(L"/no/such/volume/anywhere"), -1);
    const DiskFigures here = disk_sizes_gib(::testing::TempDir().empty() ? L"/" : L"/tmp");
    if (here.known) {
        EXPECT_GT(here.totalGiB, 0.0);
        EXPECT_NEAR(here.freePercent + here.usedPercent, 100.0, 1e-9);
    }
}

TEST(UiHelpers, DescendantWalkAndEditClass) {
    host::ui::testing::UiTestScope ui(400, 300);
    CWnd root, a, a1, b;
    root.Create(nullptr, L"root", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    a.Create(nullptr, L"A", WS_CHILD, CRect(0, 0, 10, 10), &root, 1);
    a1.Create(nullptr, L"A1", WS_CHILD, CRect(0, 0, 10, 10), &a, 2);
    b.Create(nullptr, L"B", WS_CHILD, CRect(0, 0, 10, 10), &root, 3);
    DescendantWindowIterator it(&root);
    EXPECT_EQ(it.Next(), &a);
    EXPECT_EQ(it.Next(), &a1);
    EXPECT_EQ(it.Next(), &b);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_FALSE(is_edit_control(root.m_hWnd));
}
