// For tests: a fresh installation whose data disk is the fallback folder of
// its work folder, scripted user dialogs, and the disk space a test sets.
#pragma once

#include <cstdint>
#include <string>

#include "core/files/paths.h"
#include "host/file_io.h"
#include "services/datadisk/data_disk_upkeep.h"
#include "platform/files/data_disk.h"
#include "platform/paths/paths_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs_test_util.h"

namespace data_disk_testing {

class DataDiskTest : public paths_testing::InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        init_paths(W(root_ / "work"));
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        k2210::set_data_disk_wait_window(nullptr);
        k2210::set_disk_space_query([this](const std::wstring&, std::uint64_t& free_bytes, std::uint64_t& total) {
            free_bytes = free_bytes_;
            total = total_bytes_;
            return true;
        });
        instrument_globals() = InstrumentGlobals();
        disk_ = k2210::data_disk_path();
        ASSERT_FALSE(disk_.empty());
    }
    void TearDown() override {
        instrument_globals() = InstrumentGlobals();
        k2210::set_disk_space_query(nullptr);
        k2210::set_mount_table_source(nullptr);
        InstallTest::TearDown();
    }
    // Paths relative to the test folder: the disk is "work/QM8_DISC", the data folder "work/data".
    std::string DiskRel(const std::string& rel) const { return "work/QM8_DISC/" + rel; }
    std::string DataRel(const std::string& rel) const {
        return std::filesystem::relative(std::filesystem::path(host::native_path(app_paths().data_dir)), root_)
                   .string() + "/" + rel;
    }

    user_dialogs_testing::ScriptedDialogsScope dialogs_;
    std::wstring disk_;
    std::uint64_t free_bytes_ = 900;
    std::uint64_t total_bytes_ = 1000;
};

}  // namespace data_disk_testing
