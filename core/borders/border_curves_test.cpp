#include "core/borders/border_curves.h"

#include <cfloat>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "core/borders/semicolon_line_reader.h"

#include "core/signal/signal.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

constexpr double M = DBL_MAX;

struct Borders {
    Signal signal{L"fresp", nullptr};
    BorderCurves curves;
    explicit Borders(double step = 1.0, std::int32_t count = 5, std::vector<std::wstring> files = {})
        : curves(std::move(files), &signal, step, count) {}
    Ret Parse(const std::string& text) {
        std::istringstream in(text);
        return curves.Parse(in);
    }
    const std::vector<double>& Lower() const { return signal.GetComponent(1); }
    const std::vector<double>& Upper() const { return signal.GetComponent(2); }
};

TEST(BorderCurves, PointsHoldTheirValuesUntilTheNext) {
    Borders b;
    ASSERT_EQ(b.Parse("x;low;high\n1;0;10\n3;2;8\n"), NoError);
    EXPECT_EQ(b.Lower(), (std::vector<double>{-M, 0, 0, 2, -M}));
    EXPECT_EQ(b.Upper(), (std::vector<double>{M, 10, 10, 8, M}));

    // No line break at the end, CR LF lines, units after numbers, further fields.
    ASSERT_EQ(b.Parse("h\r\n 1.4 Hz;0;10;comment\r\n3;12.5 mm/s;8"), NoError);
    EXPECT_EQ(b.Lower(), (std::vector<double>{-M, 0, 0, 12.5, -M}));

    ASSERT_EQ(b.Parse("header only"), NoError);
    EXPECT_EQ(b.Lower(), std::vector<double>(5, -M));
    EXPECT_EQ(b.Upper(), std::vector<double>(5, M));

    // Positions round half away from zero and take the magnitude.
    Borders half(2.0, 4);
    ASSERT_EQ(half.Parse("h\n-1;1;2\n5;3;4\n"), NoError);  // |-0.5| -> 1, 2.5 -> 3
    EXPECT_EQ(half.Lower(), (std::vector<double>{-M, 1, 1, 3}));
}

TEST(BorderCurves, BordersNeverGrowPastTheValueCount) {
    Borders b;
    ASSERT_EQ(b.Parse("h\n1;0;10\n1e12;5;6\n"), NoError);
    EXPECT_EQ(b.Lower(), (std::vector<double>{-M, 0, -M, -M, -M}));
    // A later point is still checked for order.
    EXPECT_EQ(b.Parse("h\n1;0;10\n7;5;6\n6;1;2\n"), CompatibilityError);
    EXPECT_EQ(b.curves.GetErrorLine(), 4);
    EXPECT_LE(b.Lower().size(), 5u);
}

TEST(BorderCurves, BadLinesStopWithTheirNumber) {
    struct Case {
        const char* text;
        double step;
        Ret code;
        std::int32_t line;
    } cases[] = {
        {"h\n1;0;10\n1.4;2;8\n", 1.0, CompatibilityError, 3},  // same position
        {"h\n1;0;10\n0.5;2;8\n", 1.0, CompatibilityError, 3},  // going back
        {"h\n1;0;10\n\n3;2;8\n", 1.0, CompatibilityError, 3},  // empty line
        {"h\n1;0\n", 1.0, CompatibilityError, 2},
        {"h\n1;;10\n", 1.0, CompatibilityError, 2},
        {"h\n1;x;10\n", 1.0, CompatibilityError, 2},
        {"h\n1e999;0;10\n", 1.0, CompatibilityError, 2},
        {"h\n1;0;10\n", 0.0, CompatibilityError, 2},  // no finite position without a step
        {"h\n0;0;10\n", 0.0, CompatibilityError, 2},
        {"", 1.0, NoData, 0},
    };
    for (const Case& c : cases) {
        Borders b(c.step);
        EXPECT_EQ(b.Parse(c.text), c.code) << c.text;
        EXPECT_EQ(b.curves.GetErrorLine(), c.line) << c.text;
    }
    Borders partial;
    EXPECT_EQ(partial.Parse("h\n1;0;10\n3;2;x\n"), CompatibilityError);
    EXPECT_EQ(partial.Lower(), (std::vector<double>{-M, 0}));
}

class BorderFiles : public testsupport::TempDirTest {};

TEST_F(BorderFiles, LoadStepsThroughTheFiles) {
    Put("a.txt", "h\n0;1;2\n");
    Put("b.txt", "h\n1;3;4\n2;5;6\n");
    Borders b(1.0, 3, {P(L"a.txt"), P(L"b.txt"), P(L"missing.txt")});
    EXPECT_EQ(b.curves.CurrentFile(), P(L"a.txt"));
    ASSERT_EQ(b.curves.Load(), NoError);
    EXPECT_TRUE(b.curves.IsLoaded());
    EXPECT_EQ(b.Lower(), (std::vector<double>{1, -M, -M}));
    b.curves.Next();
    ASSERT_EQ(b.curves.Load(), NoError);
    EXPECT_EQ(b.Upper(), (std::vector<double>{M, 4, 6}));

    // Check: NaN inside, no value outside where the upper border is finite.
    b.signal.PrepareComponentVector(0) = {std::nan(""), 3.5, M};
    std::vector<bool> bits;
    EXPECT_FALSE(b.curves.Check(bits));
    EXPECT_EQ(bits, (std::vector<bool>{true, true, false}));
    b.signal.PrepareComponentVector(0) = {0.0, 3.0};  // shorter than the borders
    EXPECT_TRUE(b.curves.Check(bits));
    EXPECT_EQ(bits, (std::vector<bool>{true, true, true}));
    b.signal.PrepareComponentVector(0) = {0.0, 2.9};
    EXPECT_FALSE(b.curves.Check(bits));
    b.signal.PrepareComponentVector(2) = {std::nan("")};  // the upper border shorter: only point 0
    EXPECT_TRUE(b.curves.Check(bits));

    b.curves.Next();
    EXPECT_EQ(b.curves.Load(), FileDescriptor);
    EXPECT_FALSE(b.curves.IsLoaded());
    EXPECT_TRUE(b.curves.Check(bits));
    b.curves.Next();
    EXPECT_EQ(b.curves.GetIndex(), 0u);

    EXPECT_EQ(b.curves.LoadFile(P(L"b.txt")), NoError);
    EXPECT_FALSE(b.curves.IsLoaded());  // LoadFile leaves the flag

    Borders none;
    EXPECT_EQ(none.curves.CurrentFile(), L"");
    none.curves.Next();
    EXPECT_EQ(none.curves.GetIndex(), 0u);
    EXPECT_EQ(none.curves.Load(), FileDescriptor);
}

TEST(SemicolonLineReader, LinesAndCounts) {
    std::istringstream in("a;b\r\nc\n");
    SemicolonLineReader r(in);
    ASSERT_TRUE(r.NextLine());
    EXPECT_EQ(r.Line(), "a;b;");
    EXPECT_EQ(r.LineCount(), 1);
    std::string f;
    std::getline(r.Fields(), f, ';');
    EXPECT_EQ(f, "a");
    ASSERT_TRUE(r.NextLine());
    EXPECT_EQ(r.Line(), "c;");
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.NextLine());
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.LineCount(), 2);
}

}  // namespace
}  // namespace k2210
