#include "modules/wav_animation_screen/wav_animation_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/defs/definition_builders.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"
#include "platform/base/utils_error.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_test_util.h"

namespace pt = param_dialog_testing;
namespace wt = wav_animation_testing;
using Dlg = WavAnimationDialog;
using Steps = std::vector<pt::Script<Dlg>::Step>;

namespace {

std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

class WavAnimationDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        table_.Save();
        init_paths(P());
        instrument().InitCnt(1, 1);
        instrument().InitChannelsCnt(4, 4);
        oldHook_ = utils::set_message_box_hook(
            [this](const CString& caption, const CString& text) { shown.push_back(U(caption) + "|" + U(text)); });
        Start(2, 1280, 800, false);
    }
    void TearDown() override {
        utils::set_message_box_hook(oldHook_);
        set_param_text_entry(nullptr);
        app_settings().ResetForTests();
        table_.Restore();
        KeysTest::TearDown();
    }
    void WriteModel(const wchar_t* name, const ShapeModel& model) {
        std::filesystem::create_directories(host::native_path(models_dir()));
        wt::WriteModelFile(models_dir() + L"/" + name + L".model", model);
    }
    static k2210::MeasRecord Waveform() {
        k2210::MeasRecord r;
        r.definition = k2210::make_waveform_definition(1024, 1000.0f);
        return r;
    }
    bool Run(Dlg& dlg, const CString& name, const ShapeModel& model, Steps steps,
             AnimationParameters p = AnimationParameters{}, bool hasData = false) {
        dlg.Init(Waveform(), name, model, p, hasData);
        script_ = std::make_unique<pt::Script<Dlg>>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    std::vector<CString> Offered(Dlg& d) {
        std::vector<CString> out;
        if (d.submenu)
            for (int i = 0; i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
        return out;
    }

    pt::TypedTexts typed;
    std::unique_ptr<pt::Script<Dlg>> script_;
    std::vector<std::string> shown;

private:
    board_table_testing::SavedBoardTable table_;
    utils::MessageBoxHook oldHook_;
};

using M = std::map<std::int32_t, std::uint8_t>;

TEST_F(WavAnimationDialogTest, ListsTheFolderModelsWithAChannelRowPerDirectionAndThePreview) {
    WriteModel(L"Frame", wt::TripodModel(2));
    WriteModel(L"Tripod", wt::TripodModel(3));
    Dlg dlg;
    std::vector<unsigned> rows;
    std::vector<CString> models;
    CString modelValue, ch1, ch3, label3, scale, speed, scaleLabel, speedLabel;
    bool previewShown = false, labels = false;
    EXPECT_TRUE(Run(dlg, L"Tripod", wt::TripodModel(3),
                    {pt::look<Dlg>([&](Dlg& d) {
                         rows = pt::row_ids(d);
                         modelValue = pt::value_of(d, Dlg::kModelRow);
                         ch1 = pt::value_of(d, Dlg::kFirstChannelRow);
                         ch3 = pt::value_of(d, Dlg::kFirstChannelRow + 2);
                         label3 = pt::caption_of(d, Dlg::kFirstChannelRow + 2);
                         scale = pt::value_of(d, Dlg::kScaleRow);
                         speed = pt::value_of(d, Dlg::kSpeedRow);
                         scaleLabel = pt::caption_of(d, Dlg::kScaleRow);
                         speedLabel = pt::caption_of(d, Dlg::kSpeedRow);
                         previewShown = d.Preview() && d.Preview()->IsWindowVisible();
                         labels = d.Preview() && d.Preview()->ShowDirectionLabels();
                     }),
                     pt::open<Dlg>(Dlg::kModelRow), pt::look<Dlg>([&](Dlg& d) { models = Offered(d); }),
                     pt::cancel<Dlg>(), pt::save<Dlg>()}));
    EXPECT_EQ(dlg.ModelNames(), (std::vector<CString>{L"Frame", L"Tripod"}));
    EXPECT_EQ(models, (std::vector<CString>{L"Frame", L"Tripod"}));
    EXPECT_EQ(dlg.SelectedIndex(), 1);
    EXPECT_FALSE(dlg.CurrentNotInList());
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], Dlg::kModelRow);
    EXPECT_EQ(rows[1], Dlg::kFirstChannelRow);
    EXPECT_EQ(rows[3], Dlg::kFirstChannelRow + 2);
    EXPECT_EQ(rows[rows.size() - 3], Dlg::kScaleRow);
    EXPECT_EQ(rows[rows.size() - 2], Dlg::kSpeedRow);
    EXPECT_EQ(modelValue, CString(L"Tripod"));
    EXPECT_EQ(ch1, CString(L"1"));
    EXPECT_EQ(ch3, CString(L"3"));
    EXPECT_EQ(label3, CString(L"Channel for direction 3"));
    EXPECT_EQ(scaleLabel, CString(L"Vibration Scale [%]"));
    EXPECT_EQ(speedLabel, CString(L"Playback Speed [%]"));
    EXPECT_EQ(scale, CString(L"50"));
    EXPECT_EQ(speed, CString(L"10"));
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(labels);
    // The preview: 200 x 200 at the bottom-right corner, showing the model without motion.
    ASSERT_NE(dlg.Preview(), nullptr);
    CRect r;
    dlg.Preview()->GetWindowRect(&r);
    AfxGetMainWnd()->ScreenToClient(&r);
    const CRect work(theme::workArea);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 200);
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    EXPECT_EQ(dlg.PreviewAnimation().Model(), wt::TripodModel(3));
    EXPECT_EQ(dlg.PreviewAnimation().Parameters().vibrationScale, 0.0);
    EXPECT_EQ(dlg.DirectionChannels(), (M{{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(dlg.SelectedModel(), wt::TripodModel(3));
    EXPECT_TRUE(shown.empty());
}

TEST_F(WavAnimationDialogTest, ChoosingAModelResetsTheChannelsAndTheHighlightMovesThePreview) {
    WriteModel(L"Frame", wt::TripodModel(2));
    WriteModel(L"Tripod", wt::TripodModel(3));
    Dlg dlg;
    M afterEdit, afterFrame, afterBack;
    ShapeModel previewWhileOpen;
    EXPECT_TRUE(Run(dlg, L"Tripod", wt::TripodModel(3),
                    {pt::open<Dlg>(Dlg::kFirstChannelRow), pt::pick<Dlg>(L"4"),
                     pt::look<Dlg>([&](Dlg& d) { afterEdit = d.DirectionChannels(); }),
                     pt::open<Dlg>(Dlg::kModelRow),
                     pt::look<Dlg>([&](Dlg& d) {
                         // Moving the highlight (the first entry) shows that model at once.
                         d.submenu->Select(1, true);
                         host::ui::testing::key(VK_UP);
                     }),
                     pt::look<Dlg>([&](Dlg& d) { previewWhileOpen = d.PreviewAnimation().Model(); }),
                     pt::pick<Dlg>(L"Frame"), pt::look<Dlg>([&](Dlg& d) { afterFrame = d.DirectionChannels(); }),
                     pt::open<Dlg>(Dlg::kFirstChannelRow + 1), pt::pick<Dlg>(L"1"), pt::open<Dlg>(Dlg::kModelRow),
                     pt::pick<Dlg>(L"Tripod"), pt::look<Dlg>([&](Dlg& d) { afterBack = d.DirectionChannels(); }),
                     pt::save<Dlg>()}));
    EXPECT_EQ(afterEdit, (M{{1, 3}, {2, 1}, {3, 2}}));
    EXPECT_EQ(previewWhileOpen, wt::TripodModel(2));
    EXPECT_EQ(afterFrame, (M{{1, 0}, {2, 1}}));
    EXPECT_EQ(afterBack, (M{{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(dlg.SelectedModelName(), CString(L"Tripod"));
    EXPECT_EQ(dlg.PreviewAnimation().Model(), wt::TripodModel(3));
}

TEST_F(WavAnimationDialogTest, WithoutModelFilesOnlyTheCurrentModelIsOfferedAndSurplusDirectionsGetNoChannel) {
    Dlg dlg;
    std::vector<CString> models;
    EXPECT_TRUE(Run(dlg, L"Own", wt::TripodModel(6),
                    {pt::open<Dlg>(Dlg::kModelRow), pt::look<Dlg>([&](Dlg& d) { models = Offered(d); }),
                     pt::cancel<Dlg>(), pt::save<Dlg>()}));
    EXPECT_TRUE(dlg.CurrentNotInList());
    EXPECT_EQ(models, (std::vector<CString>{L"Own"}));
    EXPECT_EQ(dlg.SelectedModelName(), CString(L"Own"));
    // One board of four inputs: the fifth and sixth direction have none.
    EXPECT_EQ(dlg.DirectionChannels(), (M{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 255}, {6, 255}}));

    // An empty current model offers nothing and the preview stays hidden.
    Dlg empty;
    empty.Init(Waveform(), CString(), ShapeModel(), AnimationParameters{}, false);
    empty.BuildRows();
    EXPECT_FALSE(pt::has_row(empty, Dlg::kFirstChannelRow));
    ASSERT_NE(empty.Preview(), nullptr);
    EXPECT_FALSE(empty.Preview()->IsWindowVisible());
}

TEST_F(WavAnimationDialogTest, AModelFileThatCannotBeReadIsReportedAndLeftEmpty) {
    std::filesystem::create_directories(host::native_path(models_dir()));
    std::ofstream(host::native_path(models_dir() + L"/Broken.model")) << "{ not json";
    WriteModel(L"Tripod", wt::TripodModel(3));
    Dlg dlg;
    dlg.Init(Waveform(), L"Tripod", wt::TripodModel(3), AnimationParameters{}, false);
    EXPECT_TRUE(dlg.GetModel(0).IsEmpty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Error while loading model"), std::string::npos) << shown[0];
    // Kept: asked again, it is not read (nor reported) again.
    EXPECT_TRUE(dlg.GetModel(0).IsEmpty());
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WavAnimationDialogTest, TypedScaleAndSpeedPassTheirLimits) {
    struct Case {
        const char* name;
        unsigned row;
        const wchar_t* text;
        double scale, speed;
        bool refused;
    };
    const Case cases[] = {
        {"a backwards speed", Dlg::kSpeedRow, L"-50", 50.0, -50.0, false},
        {"a negative scale", Dlg::kScaleRow, L"-1", 50.0, 10.0, true},
        {"the largest scale", Dlg::kScaleRow, L"1000", 1000.0, 10.0, false},
        {"a speed beyond 1000", Dlg::kSpeedRow, L"-1000.5", 50.0, 10.0, true},
        {"no number", Dlg::kScaleRow, L"abc", 50.0, 10.0, false},
        {"a comma", Dlg::kScaleRow, L"12,5", 12.5, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        typed.Next({c.text});
        Dlg dlg;
        EXPECT_TRUE(Run(dlg, L"Own", wt::TripodModel(3), {pt::open<Dlg>(c.row), pt::save<Dlg>()}));
        EXPECT_DOUBLE_EQ(dlg.Parameters().vibrationScale, c.scale);
        EXPECT_DOUBLE_EQ(dlg.Parameters().playbackSpeed, c.speed);
        EXPECT_EQ(!script_->boxes.empty() || !shown.empty(), c.refused);
    }
}

TEST_F(WavAnimationDialogTest, WithMeasuredDataOnlyTheModelScaleAndSpeedRowsOpen) {
    WriteModel(L"Frame", wt::TripodModel(2));
    WriteModel(L"Tripod", wt::TripodModel(3));
    typed.Next({L"75", L"-30"});
    Dlg dlg;
    bool modelList = true, channelList = true, baseList = true;
    unsigned baseRow = 0;
    EXPECT_TRUE(Run(dlg, L"Tripod", wt::TripodModel(3),
                    {pt::open<Dlg>(Dlg::kModelRow), pt::look<Dlg>([&](Dlg& d) { modelList = d.submenu != nullptr; }),
                     pt::look<Dlg>([](Dlg&) { host::ui::testing::key(VK_ESCAPE); }),
                     pt::open<Dlg>(Dlg::kFirstChannelRow),
                     pt::look<Dlg>([&](Dlg& d) {
                         channelList = d.submenu != nullptr;
                         // The first of the waveform's own rows.
                         baseRow = pt::row_ids(d)[4];
                     }),
                     pt::look<Dlg>([&](Dlg& d) {
                         d.Select(d.IndexOfId(baseRow), true);
                         host::ui::testing::key(VK_RETURN);
                     }),
                     pt::look<Dlg>([&](Dlg& d) { baseList = d.submenu != nullptr; }),
                     pt::open<Dlg>(Dlg::kScaleRow), pt::open<Dlg>(Dlg::kSpeedRow), pt::save<Dlg>()},
                    AnimationParameters{}, true));
    EXPECT_TRUE(dlg.HasData());
    EXPECT_TRUE(modelList);  // the window binds another model to the measured waveforms
    EXPECT_FALSE(channelList);
    EXPECT_FALSE(baseList) << baseRow;
    EXPECT_EQ(dlg.SelectedIndex(), 1);
    EXPECT_EQ(dlg.DirectionChannels(), (M{{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_DOUBLE_EQ(dlg.Parameters().vibrationScale, 75.0);
    EXPECT_DOUBLE_EQ(dlg.Parameters().playbackSpeed, -30.0);
    EXPECT_EQ(typed.entries.size(), 2u);
}

}  // namespace
