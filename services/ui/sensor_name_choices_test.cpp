#include "services/ui/sensor_name_choices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/utils_error.h"
#include "platform/paths/paths_test_util.h"

namespace {

k2210::SensorView view(const char* name, float sensitivity) {
    k2210::SensorView v;
    v.SetName(name);
    v.sensitivity = sensitivity;
    return v;
}

std::vector<std::wstring> captions(const std::vector<SensorNameChoice>& choices) {
    std::vector<std::wstring> out;
    for (const SensorNameChoice& c : choices) out.push_back(c.caption.str() + L"/" + std::to_wstring(c.id));
    return out;
}

TEST(SensorNameChoices, StoredNamesInByteOrderThenUserSaveAndDelete) {
    k2210::SensorList stored;
    stored.views["b acc"] = view("b acc", 100.0f);
    stored.views["B vel"] = view("B vel", 20.0f);
    stored.views["\xC3\xA9t"] = view("\xC3\xA9t", 1.0f);  // UTF-8 "ét"

    // No name: nothing to save or delete.
    const std::vector<SensorNameChoice> plain = fill_sensor_name_choices(k2210::SensorView(), stored);
    EXPECT_EQ(captions(plain), (std::vector<std::wstring>{L"/0", L"B vel/0", L"b acc/0", L"\u00E9t/0", L"user/1"}));
    EXPECT_EQ(plain[0].value, std::vector<std::uint8_t>{0});
    EXPECT_EQ(plain[3].value, (std::vector<std::uint8_t>{0xC3, 0xA9, 't', 0}));
    EXPECT_TRUE(plain[4].value.empty());

    // "user" is lower case, so are the two commands.
    EXPECT_EQ(captions(fill_sensor_name_choices(view("new", 1.0f), stored)).back(), L"save/-2");
    const auto same = captions(fill_sensor_name_choices(view("b acc", 100.0f), stored));
    EXPECT_EQ(same.back(), L"delete/-1");
    EXPECT_EQ(same.size(), 6u);  // the stored one equals the edited one: no "Save"
    const auto changed = captions(fill_sensor_name_choices(view("b acc", 50.0f), stored));
    ASSERT_EQ(changed.size(), 7u);
    EXPECT_EQ(changed[5], L"save/-2");
    EXPECT_EQ(changed[6], L"delete/-1");
}

class SensorListSaving : public paths_testing::InstallTest {};

TEST_F(SensorListSaving, AFailureIsShownAndTheCallerGoesOn) {
    init_paths(W(root_ / "work"));
    std::vector<std::wstring> shown;
    auto old = utils::set_message_box_hook(
        [&](const CString& caption, const CString& text) { shown.push_back(caption.str() + L"|" + text.str()); });
    k2210::SensorList stored;
    stored.views["a"] = view("a", 1.0f);
    save_sensor_list_reporting(stored);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(std::filesystem::exists(root_ / "work" / "data" / "Sensors" / "sensors.json"));

    std::filesystem::create_directories(root_ / "work" / "data" / "Sensors" / "sensors.json.tmp");
    EXPECT_NO_THROW(save_sensor_list_reporting(stored));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(L"Error while writing sensors list.", 0), 0u) << shown[0];
    utils::set_message_box_hook(old);
}

}  // namespace

namespace {

TEST_F(SensorListSaving, OnlyAPlainFileNameIsLookedUpForTheLinearization) {
    init_paths(W(root_ / "work"));
    const std::filesystem::path sensors = root_ / "work" / "data" / "Sensors";
    std::filesystem::create_directories(sensors);
    for (const char* file : {"acc 100.lin", ".lin", "...lin"}) std::ofstream(sensors / file) << "x";
    // A file outside the sensors folder that a name with a path would reach.
    std::ofstream(root_ / "work" / "data" / "outside.lin") << "x";
    EXPECT_TRUE(sensor_name_is_linearized("acc 100"));
    EXPECT_FALSE(sensor_name_is_linearized("acc 200"));
    for (const char* name : {"", ".", "..", "../outside", "..\\outside", "c:outside", "a\tb", "\xC3"})
        EXPECT_FALSE(sensor_name_is_linearized(name)) << name;
    EXPECT_FALSE(sensor_name_is_linearized(nullptr));
}

}  // namespace
