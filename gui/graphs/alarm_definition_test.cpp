#include "gui/graphs/alarm_definition.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

#include "gui/framework/theme_basics.h"

namespace {

Json::Value parse(const char* text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

TEST(AlarmDefinitionMap, FillsOnAMissAndRefusesUnknownIds) {
    const Json::Value list = parse(R"([
        {"id": 1, "name": "Ok", "severity": 1, "color": 65280},
        {"id": 2, "name": "Alarm \u00e9", "severity": 3},
        {"id": "3", "name": "text id"},
        {"name": "no id"},
        7,
        {"id": 4, "color": "#0000ff"},
        {"id": 2.5, "name": "fraction"}
    ])");
    AlarmDefinitionMap map;
    const AlarmDefinition& ok = map.Get(1, list);
    EXPECT_EQ(ok.name, L"Ok");
    EXPECT_EQ(ok.severity, 1);
    EXPECT_EQ(ok.colour, 65280u);
    LOGPEN pen;
    ok.pen.GetLogPen(&pen);
    EXPECT_EQ(pen.lopnColor, 65280u);
    EXPECT_EQ(pen.lopnWidth.x, 1);
    LOGBRUSH brush;
    ok.brush.GetLogBrush(&brush);
    EXPECT_EQ(brush.lbColor, 65280u);

    const AlarmDefinition& alarm = map.Get(2, list);
    EXPECT_EQ(alarm.name, L"Alarm \u00e9");
    EXPECT_EQ(alarm.colour, theme_basics::reference_colour());  // no colour of its own
    EXPECT_EQ(map.Get(4, list).colour, 0x0000ffu);
    EXPECT_EQ(map.Get(4, list).severity, 0);
    EXPECT_EQ(map.Size(), 3u);  // a text id, no id, a non-object and a fraction were skipped

    try {
        map.Get(3, list);
        FAIL() << "an id the list does not define";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }

    // A hit does not read the list again; a cleared map does.
    EXPECT_EQ(map.Get(1, Json::Value()).name, L"Ok");
    map.Clear();
    EXPECT_THROW(map.Get(1, Json::Value()), std::out_of_range);
    EXPECT_EQ(map.Get(1, list).name, L"Ok");
}

TEST(AlarmDefinitionMap, ARereadListUpdatesDefinitionsInPlace) {
    AlarmDefinitionMap map;
    const AlarmDefinition& first = map.Get(1, parse(R"([{"id": 1, "name": "Ok", "severity": 1, "color": 255}])"));
    const LimitBand band(&first, 1.0, 2.0, L"B", 32);
    // A miss re-reads a changed list: the band's alarm is the same object,
    // now with the new name, severity and colour.
    EXPECT_THROW(map.Get(9, parse(R"([{"id": 1, "name": "Alert", "severity": 3, "color": 65280}])")),
                 std::out_of_range);
    ASSERT_EQ(band.alarm, &map.Get(1, Json::Value()));
    EXPECT_EQ(band.alarm->name, L"Alert");
    EXPECT_EQ(band.alarm->severity, 3);
    EXPECT_EQ(band.alarm->colour, 65280u);
    LOGPEN pen;
    band.alarm->pen.GetLogPen(&pen);
    EXPECT_EQ(pen.lopnColor, 65280u);
    EXPECT_EQ(pen.lopnWidth.x, 1);
    LOGBRUSH brush;
    band.alarm->brush.GetLogBrush(&brush);
    EXPECT_EQ(brush.lbColor, 65280u);
}

TEST(LimitBand, TextNamesTheClosedSides) {
    const AlarmDefinition alarm(L"Alert", 3, RGB(255, 0, 0));
    const struct {
        double lower;
        double upper;
        const wchar_t* text;
    } cases[] = {
        {-DBL_MAX, DBL_MAX, L""},
        {2.8, 7.1, L"> 2.8, < 7.1"},
        {-DBL_MAX, 4.5, L"< 4.5"},
        {11.234, DBL_MAX, L"> 11.2"},
    };
    for (const auto& c : cases) {
        const LimitBand band(&alarm, c.lower, c.upper, L"B", 32);
        EXPECT_EQ(band.text, c.text);
        EXPECT_EQ(band.alarm, &alarm);
        EXPECT_EQ(band.name, L"B");
        EXPECT_EQ(band.mark, 32);
    }
    const LimitBand none;
    EXPECT_EQ(none.alarm, nullptr);
    EXPECT_TRUE(none.text.IsEmpty());
    EXPECT_TRUE(none.name.IsEmpty());
}

}  // namespace
