// The board kinds read from the settings, the brand table, the unit type
// name, the version text and the description record.
#include "measure/sources/signal_source_list.h"

#include <gtest/gtest.h>

#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

class SignalSourceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable_.Save();
        table().InitCnt(2, 2);
        Clear();
    }
    void TearDown() override {
        Clear();
        for (BoardEntry& e : table().boards) e.SetHardware();
        savedTable_.Restore();
    }
    static Instrument& table() { return instrument(); }
    static void Clear() {
        for (int f = 0; f < 2; ++f) {
            const std::wstring section = L"SIGNAL SOURCE " + std::to_wstring(f);
            app_settings().SetInt(section, L"type", 0);
            app_settings().SetString(section, L"name", L"");
            app_settings().SetInt(section, L"id", 0);
        }
    }
    board_table_testing::SavedBoardTable savedTable_;
};

TEST_F(SignalSourceListTest, SectionsSetTheKindOfTheirBoard) {
    app_settings().SetInt(L"SIGNAL SOURCE 1", L"type", 2);
    app_settings().SetString(L"SIGNAL SOURCE 1", L"name", L"D1");
    EXPECT_TRUE(load_signal_sources(table()));
    EXPECT_EQ(table().boards[0].type, BoardEntry::kHardware);
    EXPECT_EQ(table().boards[1].type, BoardEntry::kDemo);
    EXPECT_EQ(table().boards[1].name, L"D1");

    app_settings().SetInt(L"SIGNAL SOURCE 0", L"type", 5);
    app_settings().SetInt(L"SIGNAL SOURCE 0", L"id", 3);
    app_settings().SetInt(L"SIGNAL SOURCE 1", L"type", 6);
    EXPECT_TRUE(load_signal_sources(table()));
    EXPECT_EQ(table().boards[0].type, BoardEntry::kSoundCard);
    EXPECT_EQ(table().boards[0].deviceId, 3);
    EXPECT_EQ(table().boards[1].type, BoardEntry::kMath);
    // An unknown kind leaves the board a hardware board.
    app_settings().SetInt(L"SIGNAL SOURCE 0", L"type", 42);
    EXPECT_TRUE(load_signal_sources(table()));
    EXPECT_EQ(table().boards[0].type, BoardEntry::kHardware);
}

TEST_F(SignalSourceListTest, VirtualUnitWithAConfiguredBoardOpensNoRecord) {
    table().virtualUnit = true;
    app_settings().SetInt(L"SIGNAL SOURCE 1", L"type", 2);
    EXPECT_TRUE(load_signal_sources(table()));
    EXPECT_EQ(table().boards[1].type, BoardEntry::kDemo);
    EXPECT_FALSE(table().HasRecordBoard());
}

TEST_F(SignalSourceListTest, BrandTableAndChanges) {
    table().brand = 0;
    EXPECT_EQ(brand_name(4), "TarvelEx");
    EXPECT_EQ(brand_name_text(0), L"");
    EXPECT_EQ(brand_code_of("RKT"), 3);
    EXPECT_EQ(brand_code_of("rkt"), 0);
    EXPECT_EQ(set_brand(table(), 7), 0);
    EXPECT_FALSE(change_brand(table(), 0));
    set_brand_by_name(table(), "Merida");
    EXPECT_EQ(table().brand, 5);
    EXPECT_FALSE(table().IsOemBrand());
}

TEST_F(SignalSourceListTest, VersionTextAndUnitType) {
    EXPECT_EQ(make_version_text(2, 3, 0, 0), "0203");
    EXPECT_EQ(make_version_text(2, 3, 0, 7), "02030007");
    EXPECT_EQ(make_version_text(2, 3, 5, 0), "020305");
    InstrumentGlobals& g = instrument_globals();
    const bool savedWindow = g.virtualUseWindow;
    const std::int32_t savedPort = settings_records().multiplexer.port;
    g.virtualUseWindow = false;
    table().unitGeneration = 0;
    EXPECT_EQ(unit_type_name(table()), "QM7");
    table().unitGeneration = 1;
    EXPECT_EQ(unit_type_name(table()), "QM7 II");
    table().unitGeneration = 2;
    EXPECT_EQ(unit_type_name(table()), "QM8");
    g.virtualUseWindow = true;
    table().InitCnt(1, 1);
    settings_records().multiplexer.port = 0;
    EXPECT_EQ(unit_type_name(table()), "K1700");
    settings_records().multiplexer.port = -1;
    EXPECT_EQ(unit_type_name(table()), "K1630");

    k2210::InfoRecord record;
    table().serialNumber = "SN42";
    fill_description(table(), record);
    EXPECT_EQ(record.type, "K1630");
    EXPECT_EQ(record.serialNumber, "SN42");
    EXPECT_EQ(record.boards, 1);
    EXPECT_EQ(record.mpx, 1);
    EXPECT_EQ(record.modules, offered_module_names(table()));

    g.virtualUseWindow = savedWindow;
    settings_records().multiplexer.port = savedPort;
}

}  // namespace
