#include "gui/graphs/graph_record.h"

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/recording_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"

using host::ui::DrawRecord;

namespace {

constexpr std::int64_t kMinute = 600000000;

class GraphRecordTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CWnd host;
    void SetUp() override {
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
    }
    // A recording buffer whose definition plans `minutes` (0: no length).
    std::unique_ptr<k2210::DataBuffer> Buffer(float minutes) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeRecord);
        d.params.record.format.acChannels[0] = 1;
        d.params.record.tacho.recordLength = minutes;
        k2210::DataBufferHolder holder(d);
        return std::unique_ptr<k2210::DataBuffer>(holder.Clear());
    }
    static std::vector<std::wstring> Texts(CGraph& g) {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    static bool Has(CGraph& g, const std::wstring& t) {
        for (const auto& s : Texts(g))
            if (s == t) return true;
        return false;
    }
};

TEST_F(GraphRecordTest, ShowsTheElapsedTimeAgainstThePlannedLength) {
    struct Case {
        float planned;
        std::int64_t recorded;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0.0f, 26 * 60 * kMinute, L"26:00:00"},  // no wrap at 24 h, no planned part
        {30.0f, 10 * kMinute, L"00:10:00 / 00:30:00"},
        {0.0f, 0, L"00:00:00"},
        {0.5f, 61 * 10000000LL + 9999999, L"00:01:01 / 00:00:30"},  // whole seconds only
    };
    for (const Case& c : cases) {
        auto b = Buffer(c.planned);
        auto* r = dynamic_cast<k2210::DataBufferRecord*>(b.get());
        ASSERT_NE(r, nullptr);
        r->recordedAmount = c.recorded;
        CGraphRecord g;
        EXPECT_EQ(g.heightClass, 0);
        g.AttachBuffer(&host, b.get());
        g.SetGraphNumber(0, CRect(0, 0, 1000, 300));
        g.Refresh();
        EXPECT_EQ(g.TimeText(), CString(c.text));
        ASSERT_TRUE(Has(g, c.text)) << c.recorded;
        // Centred in the plot: the text's middle near the plot's middle.
        for (const DrawRecord& d : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
            if (d.kind == DrawRecord::Text && d.text == c.text) {
                EXPECT_NEAR(d.rect.CenterPoint().x, g.PlotRect().CenterPoint().x, 40);
            }
        }
        EXPECT_FALSE(Has(g, L"Waiting for trigger"));
    }
}

TEST_F(GraphRecordTest, TheTriggerNoticeFollowsTheBufferAtTheNextRefresh) {
    auto b = Buffer(30.0f);
    auto* r = dynamic_cast<k2210::DataBufferRecord*>(b.get());
    r->startByte = 1;
    CGraphRecord g;
    g.AttachBuffer(&host, b.get());
    g.SetGraphNumber(0, CRect(0, 0, 1000, 300));
    g.Refresh();
    EXPECT_TRUE(Has(g, L"Waiting for trigger"));
    EXPECT_TRUE(Has(g, L"00:00:00 / 00:30:00"));
    g.BackBuffer().target()->clear_records();
    r->startByte = 0;
    r->recordedAmount = 5 * 10000000LL;
    g.Refresh();
    EXPECT_FALSE(Has(g, L"Waiting for trigger"));
    EXPECT_TRUE(Has(g, L"00:00:05 / 00:30:00"));
}

// The notice and the title's right-hand text keep a gap from the frame's inner edge as the
// left-hand title keeps one: ending on it they read as run into the frame.
TEST_F(GraphRecordTest, RightAlignedTextsKeepClearOfTheFrame) {
    auto b = Buffer(30.0f);
    dynamic_cast<k2210::DataBufferRecord*>(b.get())->startByte = 1;
    CGraphRecord g;
    g.AttachBuffer(&host, b.get());
    g.SetGraphNumber(0, CRect(0, 0, 1000, 300));
    g.SetActiveSelected(true, true);
    g.Refresh();
    const int frameInside = 1000 - 3;
    int rightTexts = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind != DrawRecord::Text) continue;
        EXPECT_LE(r.rect.right, frameInside - 2) << host::to_utf8(r.text);
        if (r.rect.right > 500) ++rightTexts;
    }
    EXPECT_GE(rightTexts, 2) << "the notice and the speed";
}

}  // namespace
