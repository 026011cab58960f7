#include <gtest/gtest.h>

#include "platform/format/date_format.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/settings_test_util.h"

namespace {

class DisplaySettingsTest : public settings_testing::SettingsTest {};

// The formatters read the instrument globals as they are at the call: a
// change made in memory (a settings dialog hands its edited copy back) shows
// in the next text, without a load of the settings in between.
TEST_F(DisplaySettingsTest, FormattersReadTheInstrumentGlobalsAtEveryCall) {
    InstrumentGlobals& g = instrument_globals();
    // Until the source is installed the formatters keep their own values.
    g.precisionStatus = 5;
    EXPECT_EQ(format_status_value(1.0 / 3).str(), L"0.333");
    g.precisionStatus = 3;
    install_formatter_settings();
    EXPECT_EQ(format_status_value(1.0 / 3).str(), L"0.333");
    g.precisionStatus = 5;
    EXPECT_EQ(format_status_value(1.0 / 3).str(), L"0.33333");
    g.smallNumVisible = true;
    EXPECT_EQ(format_status_value(0.00012345).str(), L"123.45e-06");
    g.precisionGraph = 2;
    EXPECT_EQ(format_graph_value_compact(0.012345).str(), L"0.012");
    g.dateFormat = 1;
    EXPECT_EQ(format_date(2024, 1, 2).str(), L"2024/01/02");
    g.dateFormat = 0;
    EXPECT_EQ(format_date(2024, 1, 2).str(), L"02.01.2024");

    // A digit count set in memory beyond the range is read within it.
    g.precisionGraph = 1000000000;
    EXPECT_LE(format_graph_value_compact(1.0 / 3).GetLength(), format_settings::kMaxPrecisionDigits + 2);

    // The formatters' own setters change the instrument globals.
    format_settings::set_precision_params(6);
    EXPECT_EQ(g.precisionParams, 6);
    EXPECT_EQ(format_settings::precision_params(), 6);
}

}  // namespace
