#include "services/datadisk/data_disk_exchange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/product_identity.h"
#include "services/datadisk/data_disk_scripts.h"
#include "services/datadisk/data_disk_test_util.h"
#include "services/datadisk/record_converter.h"
#include "core/files/safe_file.h"
#include "testsupport/kill_test.h"
#include "platform/settings/module_settings.h"

namespace {

using data_disk_testing::DataDiskTest;

class DataDiskExchangeTest : public DataDiskTest {
protected:
    bool SameTrees(const std::string& a, const std::string& b) {
        const std::string command = "diff -r '" + N(a).string() + "' '" + N(b).string() + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
};

TEST_F(DataDiskExchangeTest, ExportAllCopiesProjectsAbsentOrMarkedAndLeavesOthersAlone) {
    Put(DataRel("QM7analyser/new/script"), "n");
    Put(DataRel("QM7analyser/marked/script"), "local version");
    Put(DataRel("QM7analyser/marked/data.bin"), std::string(5000, 'd'));
    Put(DataRel("QM7analyser/pc/script"), "local pc");
    Put(DataRel("QM7runup/ru/script"), "r");
    Put(DiskRel("QM7analyser/marked/script.qm7"), "");
    Put(DiskRel("QM7analyser/marked/script"), "disk version");
    Put(DiskRel("QM7analyser/pc/script"), "made on the PC");

    EXPECT_TRUE(k2210::export_all_projects());
    EXPECT_TRUE(SameTrees(DataRel("QM7analyser/new"), DiskRel("QM7analyser/new")));
    EXPECT_EQ(Read(DiskRel("QM7analyser/marked/script")), "local version");
    EXPECT_EQ(Read(DiskRel("QM7analyser/marked/data.bin")), std::string(5000, 'd'));
    EXPECT_EQ(Read(DiskRel("QM7analyser/pc/script")), "made on the PC");
    EXPECT_FALSE(Exists(DiskRel("QM7analyser/pc/data.bin")));
    EXPECT_EQ(Read(DiskRel("QM7runup/ru/script")), "r");
    EXPECT_FALSE(Exists(DiskRel("QM7octave")));
    ASSERT_EQ(dialogs_->asked.size(), 1u);
    EXPECT_EQ(dialogs_->asked[0].kind, "long");
    EXPECT_EQ(dialogs_->asked[0].text, L"Exporting to QM8_DISC...");
}

TEST_F(DataDiskExchangeTest, ImportedProjectsLoseTheirMarkerOnBothSidesSoASecondImportCopiesNothing) {
    Put(DiskRel("QM7route/fromPc/script.kvr"), "");
    Put(DiskRel("QM7route/fromPc/script"), "route");
    Put(DiskRel("QM7route/exported/script"), "not for import");
    MakeDir("local");

    k2210::import_projects_from_data_disk(L"QM7route", P(L"local"));
    EXPECT_EQ(Read("local/fromPc/script"), "route");
    EXPECT_FALSE(Exists("local/fromPc/script.kvr"));
    EXPECT_FALSE(Exists(DiskRel("QM7route/fromPc/script.kvr")));
    EXPECT_FALSE(Exists("local/exported"));
    ASSERT_EQ(dialogs_->asked.size(), 1u);
    EXPECT_EQ(dialogs_->asked[0].text, L"Importing from QM8_DISC...");

    k2210::import_projects_from_data_disk(L"QM7route", P(L"local"));
    EXPECT_EQ(dialogs_->asked.size(), 1u);  // nothing to import: no dialog
}

TEST_F(DataDiskExchangeTest, FilesMarkedForImportAreCopiedAndTheirMarkersRemoved) {
    Put(DiskRel("notes/a.txt"), "A");
    Put(DiskRel("notes/a.txt.import"), "");
    Put(DiskRel("notes/b.txt"), "B");
    MakeDir("local");
    k2210::import_files_from_data_disk(L"notes", P(L"local"));
    EXPECT_EQ(Read("local/a.txt"), "A");
    EXPECT_FALSE(Exists("local/b.txt"));
    EXPECT_FALSE(Exists(DiskRel("notes/a.txt.import")));
}

TEST_F(DataDiskExchangeTest, ExportMarkingWritabilityRenameAndDeletion) {
    EXPECT_TRUE(k2210::disk_project_writable(L"QM7route", L"p"));  // absent
    Put(DiskRel("QM7route/p/script"), "s");
    EXPECT_FALSE(k2210::disk_project_writable(L"QM7route", L"p"));
    k2210::mark_exported_on_data_disk(L"QM7route", L"p");
    EXPECT_TRUE(Exists(DiskRel("QM7route/p/script.qm7")));
    EXPECT_TRUE(k2210::disk_project_writable(L"QM7route", L"p"));

    // A rename never replaces what is there.
    Put(DiskRel("QM7route/q/script"), "other");
    EXPECT_FALSE(k2210::rename_on_data_disk(L"QM7route", L"p", L"q"));
    EXPECT_EQ(Read(DiskRel("QM7route/q/script")), "other");
    EXPECT_TRUE(Exists(DiskRel("QM7route/p/script")));
    ASSERT_EQ(dialogs_->Messages().size(), 1u);
    EXPECT_EQ(dialogs_->Messages()[0].text, L"Writing error");
    EXPECT_TRUE(k2210::rename_on_data_disk(L"QM7route", L"missing", L"x"));
    EXPECT_TRUE(k2210::rename_on_data_disk(L"QM7route", L"p", L"r"));
    EXPECT_TRUE(Exists(DiskRel("QM7route/r/script")));

    EXPECT_TRUE(k2210::delete_disk_project(L"QM7route", L"r"));
    EXPECT_FALSE(Exists(DiskRel("QM7route/r")));
    Put(DiskRel("wav/x.wav"), "w");
    EXPECT_TRUE(k2210::delete_disk_file(L"wav", L"x.wav"));
    EXPECT_FALSE(Exists(DiskRel("wav/x.wav")));
}

TEST_F(DataDiskExchangeTest, ExportOfNamesAndDeletionOnBothSides) {
    Put("local/a/script", "a");
    Put("local/b/script", "b");
    EXPECT_TRUE(k2210::export_to_data_disk(L"QM7runup", P(L"local"), {L"a"}));
    EXPECT_EQ(Read(DiskRel("QM7runup/a/script")), "a");
    EXPECT_FALSE(Exists(DiskRel("QM7runup/b")));

    const std::wstring disk_folder = L"QM7runup";
    k2210::delete_projects(&disk_folder, P(L"local"), {L"a"});
    EXPECT_FALSE(Exists("local/a"));
    EXPECT_FALSE(Exists(DiskRel("QM7runup/a")));
    EXPECT_TRUE(Exists("local/b"));
    EXPECT_EQ(dialogs_->asked.back().text, L"Deleting...");
}

// Deletions killed at uniformly random moments of their run: the project
// list never shows the project part deleted; it is there whole or gone.
TEST_F(DataDiskExchangeTest, KilledDeletionsNeverListAPartOfTheProject) {
    std::vector<std::pair<std::string, std::string>> files{{"script", std::string(3000, 's')}};
    for (int i = 0; i < 24; ++i) files.emplace_back("data/d" + std::to_string(i) + ".bin", std::string(20000, 'a' + i % 26));
    files.emplace_back("scriptex", "{}");
    const auto make = [&] {
        std::filesystem::remove_all(N("local/p"));
        std::filesystem::remove_all(N("local/p.err"));
        for (const auto& [name, bytes] : files) Put("local/p/" + name, bytes);
    };
    std::mt19937 rng(2210);
    const auto figures = testsupport::kill_uniformly(
        testsupport::kill_rounds(60), rng, make, [&] { k2210::delete_projects(nullptr, P(L"local"), {L"p"}); },
        [&](int round) {
            std::vector<k2210::FindData> listed;
            k2210::list_valid_subdirs(listed, P(L"local"), nullptr, L"*");
            bool whole = true;
            for (const k2210::FindData& e : listed) {
                EXPECT_EQ(e.cFileName, L"p");
                for (const auto& [name, bytes] : files) {
                    const bool same = Exists("local/p/" + name) && Read("local/p/" + name) == bytes;
                    EXPECT_TRUE(same) << "round " << round << ": " << name;
                    whole = whole && same;
                }
            }
            return whole;
        });
    figures.Print("Delete");
    EXPECT_EQ(figures.broken, 0);
}

class FakeConverter : public RecordConverter {
public:
    using RecordConverter::RecordConverter;
    k2210::Ret Run() override {
        overload = true;
        return k2210::NoError;
    }
};

TEST_F(DataDiskExchangeTest, RecordConversionNeedsAnInstalledConverterAndReportsOverload) {
    WavExportSettings settings;
    EXPECT_FALSE(k2210::convert_file_to_data_disk(P(L"rec.raw"), settings));  // none installed
    EXPECT_TRUE(dialogs_->asked.empty());

    std::wstring target;
    auto old = set_record_converter_factory([&](const std::wstring& record, const std::wstring& folder,
                                                const WavExportSettings& s, k2210::ILongProcessListener* listener) {
        target = folder;
        return std::make_unique<FakeConverter>(record, folder, s, listener);
    });
    EXPECT_TRUE(k2210::convert_file_to_data_disk(P(L"rec.raw"), settings));
    set_record_converter_factory(old);
    EXPECT_EQ(target, k2210::join_path(disk_, L"wav"));
    ASSERT_EQ(dialogs_->Messages().size(), 1u);
    EXPECT_EQ(dialogs_->Messages()[0].text, L"Warning");
    EXPECT_EQ(dialogs_->Messages()[0].second, L"Wav overload");
}

TEST_F(DataDiskExchangeTest, WithoutADiskTheWaitBoxAsksAndGivingUpEndsTheOperation) {
    std::filesystem::remove_all(N("work/QM8_DISC"));
    Put("work/QM8_DISC", "a file blocks the fallback folder");
    k2210::install_data_disk_wait_box();
    dialogs_->answers = {msg_buttons::kStop};
    EXPECT_FALSE(k2210::export_all_projects());
    k2210::set_data_disk_wait_window(nullptr);
    ASSERT_EQ(dialogs_->asked.size(), 1u);
    EXPECT_EQ(dialogs_->asked[0].text, L"Disconnect USB Cable.");
    EXPECT_EQ(dialogs_->asked[0].buttons, msg_buttons::kOk);  // giving up is offered from the third showing
}

TEST_F(DataDiskExchangeTest, EngineBuildWithoutUseFlashLeavesTheDiskAloneAndReportsNothing) {
    ScopedProductProgram engine(ProductProgram::Stationcore);
    instrument_globals().useFlash = false;
    // What lumendeck would take for its disk (the stand-in folder) is there.
    Put(DiskRel("QM7route/p/script"), "s");
    Put(DiskRel("wav/x.wav"), "w");
    Put(DiskRel("OnStartup1.cmd"), "exit 0");
    Put(DiskRel("old.up3"), "u");
    Put(DiskRel("new.up3"), "u");
    instrument_globals().maxUpdateFiles = 1;
    Put("local/p/script", "l");

    EXPECT_FALSE(k2210::flash_copy_enabled());
    EXPECT_FALSE(k2210::data_disk_file_exists(L"OnStartup1.cmd"));
    EXPECT_TRUE(k2210::delete_disk_project(L"QM7route", L"p"));
    EXPECT_TRUE(k2210::delete_disk_file(L"wav", L"x.wav"));
    EXPECT_TRUE(k2210::rename_on_data_disk(L"QM7route", L"p", L"q"));
    k2210::run_data_disk_scripts(L"OnStartup*.cmd");
    k2210::maintain_data_disk();
    const std::wstring disk_folder = L"QM7route";
    k2210::delete_projects(&disk_folder, P(L"local"), {L"p"});

    EXPECT_FALSE(Exists("local/p"));  // the local side still goes
    EXPECT_TRUE(Exists(DiskRel("QM7route/p/script")));
    EXPECT_FALSE(Exists(DiskRel("QM7route/q")));
    EXPECT_TRUE(Exists(DiskRel("wav/x.wav")));
    EXPECT_TRUE(Exists(DiskRel("OnStartup1.cmd")));
    EXPECT_TRUE(Exists(DiskRel("old.up3")));
    EXPECT_TRUE(dialogs_->Messages().empty());
    ASSERT_EQ(dialogs_->asked.size(), 1u);  // only the deletion's progress
    EXPECT_EQ(dialogs_->asked[0].text, L"Deleting...");

    // With it on, the engine build uses a labelled volume only: none here.
    instrument_globals().useFlash = true;
    EXPECT_TRUE(k2210::flash_copy_enabled());
    EXPECT_FALSE(k2210::data_disk_file_exists(L"OnStartup1.cmd"));
}

}  // namespace
