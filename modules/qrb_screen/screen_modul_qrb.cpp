// The QRB screen: its project windows and display modes, the model's
// navigation, the soft buttons and key panel in each state, the settings
// dialog, the animation, the status line and the error report of the
// project layer's failures.
#include "modules/qrb_screen/screen_modul_qrb.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "core/params/meas_limits.h"
#include "core/units/amplitude.h"
#include "gui/dialogs/dlg_select.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_key_modes.h"
#include "gui/graphs/graph_wnd.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "modules/screens/screen_key_layouts.h"
#include "modules/shape/qrb_dialog.h"
#include "modules/shape/qrb_window.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/format/format_settings.h"
#include "platform/format/module_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "services/ui/user_dialogs.h"

namespace {

constexpr double kZoomIn = 1.5;
constexpr double kZoomOut = 0.6666666666666666;
constexpr double kRotateStep = 0.1;
constexpr int kFrameWidth = 3;
constexpr std::size_t kMaxSystemMessage = 255;

const CString& none() { return empty_text(); }

CString one_line(const CString& text) {
    CString s = text;
    s.Replace(L"\n", L" ");
    return s;
}

}  // namespace

QrbErrorTexts describe_exception(std::exception_ptr error) {
    QrbErrorTexts t;
    try {
        if (error) std::rethrow_exception(error);
        t.code = k2210::ret_text(13);
        t.detail = L"unknown exception";
    } catch (const qrb::Exception& e) {
        t.code = k2210::ret_text(e.Code());
        t.message = CString(e.Detail().c_str());
        // No blank between the code and "detail: ", as the log readers expect.
        t.detail.Format(L"code: %ddetail: %s file: %hs line: %d", static_cast<int>(e.Code()), t.message.GetString(),
                        e.Source(), e.Line());
    } catch (const utils::UtilsError& e) {
        t.code = L"System Error";
        t.message = e.Text(L" ");
        if (static_cast<std::size_t>(t.message.GetLength()) > kMaxSystemMessage)
            t.message = t.message.Left(static_cast<int>(kMaxSystemMessage));
        t.detail = t.code + L" " + t.message;
    } catch (const std::exception& e) {
        t.code = k2210::ret_text(13);
        t.message = CString(e.what());
        t.detail = t.message;
    } catch (...) {
        t.code = k2210::ret_text(13);
        t.detail = L"unknown exception";
    }
    return t;
}

// ------------------------------------------------------------ the graph's panel keys

// The active graph's cursor, zoom and move steps and its properties for the key panel's graph
// pages; "Zoom" and "Control" open the zoom-and-move and the cursor pages. Every command ends
// with the keys rebuilt, since what the graph can do next changes with it.
class ScreenModulQRB::GraphKeys : public GraphKeySource {
public:
    explicit GraphKeys(ScreenModulQRB& screen) : screen_(screen) {
        auto bind = [this](Key key, std::function<void(CGraph&, int)> act, std::function<bool(CGraph&)> can) {
            commands_[key] = Ftion(
                [this, act] {
                    CGraph* g = Active();
                    if (g == nullptr) return false;
                    // These keys are the key panel's: its repeat count (0 on a press) is the level.
                    act(*g, key_repeat_count());
                    screen_.RefreshKeys();
                    return true;
                },
                true);
            enabled_[key] = std::move(can);
        };
        bind(kViewPrevious, [](CGraph& g, int n) { g.CmdCursorLeft(n); }, [](CGraph& g) { return g.CanCursorLeft(); });
        bind(kViewNext, [](CGraph& g, int n) { g.CmdCursorRight(n); }, [](CGraph& g) { return g.CanCursorRight(); });
        bind(kDeltaXDown, [](CGraph& g, int n) { g.CmdCursorLeft(n); }, [](CGraph& g) { return g.CanCursorLeft(); });
        bind(kDeltaXUp, [](CGraph& g, int n) { g.CmdCursorRight(n); }, [](CGraph& g) { return g.CanCursorRight(); });
        bind(kZoomXDown, [](CGraph& g, int) { g.CmdZoomXOut(); }, [](CGraph& g) { return g.CanZoomXOut(); });
        bind(kZoomXUp, [](CGraph& g, int) { g.CmdZoomXIn(); }, [](CGraph& g) { return g.CanZoomXIn(); });
        bind(kZoomYDown, [](CGraph& g, int) { g.CmdZoomYOut(); }, [](CGraph& g) { return g.CanZoomYOut(); });
        bind(kZoomYUp, [](CGraph& g, int) { g.CmdZoomYIn(); }, [](CGraph& g) { return g.CanZoomYIn(); });
        bind(kMoveYDown, [](CGraph& g, int n) { g.CmdShiftYDown(n); }, [](CGraph& g) { return g.CanShiftYDown(); });
        bind(kMoveYUp, [](CGraph& g, int n) { g.CmdShiftYUp(n); }, [](CGraph& g) { return g.CanShiftYUp(); });
        bind(kMoveXDown, [](CGraph& g, int n) { g.CmdScrollLeft(n); }, [](CGraph& g) { return g.CanScrollLeft(); });
        bind(kMoveXUp, [](CGraph& g, int n) { g.CmdScrollRight(n); }, [](CGraph& g) { return g.CanScrollRight(); });
        commands_[kGraphProperties] = Ftion([this] {
            screen_.OnF3Key();
            screen_.RefreshKeys();
            return true;
        });
        enabled_[kGraphProperties] = [](CGraph& g) { return g.HasProperties(); };
    }

    Ftion* GraphCommand(Key key) override {
        if (key == kZoom) return &screen_.ftSelectKeyPage[2];
        if (key == kControl) return &screen_.ftSelectKeyPage[3];
        return commands_[key].IsEmpty() ? nullptr : &commands_[key];
    }
    bool GraphKeyEnabled(Key key) override {
        CGraph* g = Active();
        if (g == nullptr) return false;
        if (key == kZoom) return g->CanZoomX() || g->CanZoomY() || g->CanScroll() || g->CanShiftY();
        if (key == kControl) return g->CanPickCursor();
        return enabled_[key] && enabled_[key](*g);
    }

private:
    CGraph* Active() const { return screen_.graphWnd ? screen_.graphWnd->GetActiveGraph() : nullptr; }

    ScreenModulQRB& screen_;
    std::array<Ftion, kKeyCount> commands_{};
    std::array<std::function<bool(CGraph&)>, kKeyCount> enabled_{};
};

// ------------------------------------------------------------ construction

ScreenModulQRB::ScreenModulQRB() : graphKeys_(std::make_unique<GraphKeys>(*this)) {
    manager.root_folder = k2210::join_path(app_paths().data_dir, kFolder);
    manager.data_disk_folder = kFolder;
    projectManager = &manager;
    using S = ScreenModulQRB;
    const std::array<void (S::*)(), kKeyCallbacks> actions = {
        &S::FitView,         &S::ToggleAnimation,  &S::EnterDirection,         &S::ToggleBlink,
        &S::ToggleHide,      &S::NextPoint,              &S::PreviousPoint,
        &S::PreviousDirectionShown, &S::NextDirectionShown, &S::ZoomIn,         &S::ZoomOut,
        &S::MoveUp,          &S::MoveDown,         &S::RotateUp,               &S::RotateDown,
        &S::MoveLeft,        &S::MoveRight,        &S::RotateLeft,             &S::RotateRight,
        &S::TogglePhaseShift180, &S::SaveMeasurement};
    for (std::size_t i = 0; i < actions.size(); ++i) keyCallbacks[i].Set(this, actions[i], i >= kKeyZoomIn && i <= kKeyRotateRight);
}

ScreenModulQRB::~ScreenModulQRB() {
    // The run goes first (with its status object), then the windows before the screen's own;
    // the members' order does the rest.
    if (engine) MeasEngineGuiUtils::Delete();
    engine.reset();
    graphWnd.reset();
    binder.reset();
    if (modelWindow && modelWindow->GetSafeHwnd()) modelWindow->DestroyWindow();
    modelWindow.reset();
    modelFrame.reset();
}

// ------------------------------------------------------------ errors

void ScreenModulQRB::ReportError() {
    const QrbErrorTexts t = describe_exception(std::current_exception());
    main_log().Log(0, L"QRB ERROR: %s", t.detail.GetString());
    user_dialogs().MessageBox(t.code, msg_buttons::kOk, t.message, CString());
}

// ------------------------------------------------------------ the project

bool ScreenModulQRB::HasChanges() { return project.recordsChanged; }

CString ScreenModulQRB::NewProjectPrefix() { return module_caption(12); }

void ScreenModulQRB::OnProjectCreated(const CString& name) {
    // A project without a model opens on an empty view with nothing to measure: when no model
    // is chosen (none in the models folder, the list cancelled, the copy failed) the new
    // project is taken back.
    const auto take_model = [&] {
        std::vector<std::wstring> models = file_titles_in(models_dir(), L".model");
        if (models.empty()) return false;
        std::sort(models.begin(), models.end());
        const auto text = [](const std::wstring& model) { return CString(model.c_str()); };
        DlgSelectValue dialog(k2210::wav_animation_texts().Model, models.cbegin(), models.cend(), text, false);
        if (dialog.RunModal() != 1 || dialog.selectedIndex < 0 ||
            static_cast<std::size_t>(dialog.selectedIndex) >= models.size())
            return false;
        const std::wstring source =
            k2210::join_path(models_dir(), models[static_cast<std::size_t>(dialog.selectedIndex)] + L".model");
        const std::wstring mesh = k2210::join_path3(manager.root_folder, name.str(), L"mesh");
        const k2210::Ret copied = k2210::copy_file_counted(source, mesh, false, nullptr, nullptr);
        if (copied == k2210::NoError) return true;
        message_box(k2210::ret_text(copied), CString());
        return false;
    };
    if (take_model()) return;
    const k2210::Ret removed = manager.Delete(name.str());
    if (removed != k2210::NoError) main_log().Log(0, L"QRB: project %s without a model kept (%d)", name.GetString(),
                                                  static_cast<int>(removed));
}

bool ScreenModulQRB::LoadProject(const CString& name) {
    const std::wstring folder = k2210::join_path(manager.root_folder, name.str());
    // A name that is no project (a stale start argument) opens nothing: the list follows.
    if (name.IsEmpty() || !k2210::is_valid_path_name(name.str()) || !k2210::is_directory(folder)) {
        main_log().Log(0, L"project \"%s\" not found", name.GetString());
        return false;
    }
    try {
        project.Open(folder);
        keepTriggers = true;
        phaseShift180 = false;
        CreateModelWindow();
        CreateGraphWindow();
        ShowDirection(-1);
        return true;
    } catch (...) {
        ReportError();
        ReleaseProjectWindows();
        return false;
    }
}

void ScreenModulQRB::OnProjectOpened() {
    navigationMode = kNavPoint;
    SetDisplayMode(0);
    try {
        // A new project (an imported model) gets its files and is set up at once.
        if (!k2210::file_exists(project.ScriptPath())) {
            project.Recreate();
            OpenSettings();
        }
    } catch (...) {
        ReportError();
    }
    UpdateReferenceMark();
    UpdateMeasuredSet();
    RestoreViewOptions();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulQRB::UnloadProject(bool) {
    // A run still going (the program ends, or another module replaces this one) is ended here:
    // its threads write into the binder's buffer, which goes with the project's windows.
    if (engine) {
        KillTimer(kRefreshTimer);
        DestroyProgressBar();
        MeasEngineGuiUtils::Delete();
        engine->Close();
        engine.reset();
        main_log().Log(0, L"Meas stopped");
    }
    try {
        SaveViewState();
        SaveTriggers();
    } catch (...) {
        ReportError();
    }
    ReleaseProjectWindows();
}

void ScreenModulQRB::CreateModelWindow() {
    RECT work;
    GetWorkRect(work);
    modelFrame = std::make_unique<CWndFramed>(this, work);
    modelFrame->SetFrameWidth(kFrameWidth);
    modelFrame->SetFrameColor(graph_colors().graphNotSelected);
    RECT inner;
    modelFrame->GetInnerRect(inner);
    modelWindow = std::make_unique<qrb::QrbWindow>(modelFrame.get(), inner);
    modelWindow->LoadModelFile(project.MeshPath());
    SetLabels(true);
    modelWindow->SetAmplitude(project.header.vibrationScale);
    modelWindow->FitView();
    SelectDirection(static_cast<std::int32_t>(project.header.currentDirection));
}

void ScreenModulQRB::ReleaseProjectWindows() {
    if (modelWindow && modelWindow->IsAnimating()) modelWindow->StopAnimation();
    ReleaseBinder();
    graphWnd.reset();
    binder.reset();
    if (modelWindow && modelWindow->GetSafeHwnd()) modelWindow->DestroyWindow();
    modelWindow.reset();
    modelFrame.reset();
    show_arrow_hints(false);
    project.Close();
}

// ------------------------------------------------------------ display modes

bool ScreenModulQRB::ModelUsable() const { return modelWindow != nullptr; }

bool ScreenModulQRB::ModelHasKeys() const { return ModelUsable() && displayMode <= 1; }

bool ScreenModulQRB::GraphHasKeys() const { return graphWnd != nullptr && displayMode >= 2; }

void ScreenModulQRB::SetDisplayMode(int mode) {
    mode = std::clamp(mode, 0, 3);
    const bool modelKeysBefore = ModelHasKeys();
    displayMode = mode;
    if (modelFrame) {
        RECT work;
        GetWorkRect(work);
        const int middle = (work.top + work.bottom) / 2;
        RECT upper = work, lower = work;
        upper.bottom = middle;
        lower.top = middle;
        const bool split = mode == 1 || mode == 2;
        if (mode == 3) {
            modelFrame->ShowWindow(SW_HIDE);
        } else {
            CRect before;
            modelFrame->GetClientRect(&before);
            const RECT& target = split ? upper : work;
            modelFrame->MoveWindow(&target, TRUE);
            modelFrame->ShowWindow(SW_SHOW);
            // A frame of another height would cut the model or leave it small: it is fitted again.
            if (modelWindow && before.Height() != target.bottom - target.top) modelWindow->FitView();
        }
        if (graphWnd) {
            if (mode == 0) {
                graphWnd->ShowWindow(SW_HIDE);
            } else {
                graphWnd->MoveWindow(split ? &lower : &work, TRUE);
                graphWnd->ShowWindow(SW_SHOW);
            }
        }
        modelFrame->SetFrameColor(mode <= 1 ? graph_colors().graphSelected : graph_colors().graphNotSelected);
    }
    if (graphWnd) {
        graphWnd->SetFocused(mode >= 2);
        graphWnd->RefreshAll(false);
    }
    if (modelFrame) modelFrame->Invalidate();
    if (modelKeysBefore != ModelHasKeys()) SelectKeyPage(0);
}

// ------------------------------------------------------------ the model

void ScreenModulQRB::SelectDirection(std::int32_t direction) {
    if (!modelWindow) return;
    try {
        modelWindow->SelectDirection(direction);
        const std::int32_t current = modelWindow->SelectedDirection();
        if (current > 0) project.SetCurrentDirection(static_cast<std::uint32_t>(current));
    } catch (...) {
        ReportError();
    }
}

bool ScreenModulQRB::PointChosen() const { return modelWindow && modelWindow->SuggestedVertexDiffers(); }

bool ScreenModulQRB::AnimationRunning() const { return modelWindow && modelWindow->IsAnimating(); }

void ScreenModulQRB::StartAnimation() {
    if (!modelWindow) return;
    try {
        if (project.GetMeasuredDirections().empty()) return;
        SetLabels(false);
        modelWindow->SetShowDirections(false);
        modelWindow->SetDirectionMotion(project.GetModelTree());
        modelWindow->StartAnimation();
    } catch (...) {
        ReportError();
    }
}

void ScreenModulQRB::StopAnimation() {
    if (!modelWindow) return;
    modelWindow->StopAnimation();
    SetLabels(true);
    modelWindow->SetShowDirections(true);
}

void ScreenModulQRB::SetLabels(bool on) {
    if (!modelWindow) return;
    modelWindow->SetShowVertexLabels(on);
    modelWindow->SetShowDirectionLabels(on);
}

void ScreenModulQRB::UpdateMeasuredSet() {
    if (!modelWindow) return;
    std::set<std::int32_t> measured;
    for (std::uint32_t d : project.GetMeasuredDirections()) measured.insert(static_cast<std::int32_t>(d));
    modelWindow->SetMeasuredDirections(measured);
}

void ScreenModulQRB::UpdateReferenceMark() {
    if (!modelWindow) return;
    const bool response = project.Measurement().definition.type == kTypeFrequencyResponse;
    modelWindow->SetReferenceDirection(response ? static_cast<std::int32_t>(project.header.referenceDirection) : 0);
}

void ScreenModulQRB::SaveViewState() {
    if (!modelWindow) return;
    QrbHeader h = project.header;
    if (modelWindow->SelectedDirection() > 0) h.currentDirection = static_cast<std::uint32_t>(modelWindow->SelectedDirection());
    h.hideMeasured = modelWindow->HideMeasured() ? 1 : 0;
    h.blinkUnmeasured = modelWindow->BlinkUnmeasured() ? 1 : 0;
    project.SetHeader(h);
}

void ScreenModulQRB::RestoreViewOptions() {
    if (!modelWindow) return;
    modelWindow->SetHideMeasured(project.header.hideMeasured != 0);
    modelWindow->SetBlinkUnmeasured(project.header.blinkUnmeasured != 0);
    modelWindow->Repaint();
}

void ScreenModulQRB::NextNavigationMode() {
    if (AnimationRunning()) navigationMode = navigationMode >= kNavZoom && navigationMode < kNavRotate ? navigationMode + 1 : kNavZoom;
    else navigationMode = (navigationMode + 1) % 5;
}

double ScreenModulQRB::ShiftStep() const {
    // With the key panel shown every key is the panel's, which counts the repeats of a held
    // key itself; the screen's arrow count is then stale.
    const int repeat = std::max(0, key_panel_shown() ? key_repeat_count() : arrowRepeatCount - 1);
    return 10.0 + 20.0 * std::floor(repeat / 5.0);
}

void ScreenModulQRB::FitView() {
    if (modelWindow) modelWindow->FitView();
}

// While a direction is measured its result belongs to it: the model's point and direction
// stay until the run has ended.
void ScreenModulQRB::NextPoint() {
    if (IsMeasuring()) return;
    if (modelWindow && modelWindow->NextVertex()) modelWindow->Repaint();
    RefreshKeys();
}

void ScreenModulQRB::PreviousPoint() {
    if (IsMeasuring()) return;
    if (modelWindow && modelWindow->PreviousVertex()) modelWindow->Repaint();
    RefreshKeys();
}

void ScreenModulQRB::NextDirectionShown() { StepDirectionShown(true); }

void ScreenModulQRB::PreviousDirectionShown() { StepDirectionShown(false); }

void ScreenModulQRB::StepDirectionShown(bool forward) {
    if (!modelWindow || PointChosen() || IsMeasuring()) return;
    if (forward ? modelWindow->NextDirection() : modelWindow->PreviousDirection()) {
        SelectDirection(modelWindow->SelectedDirection());
        Guarded([this] {
            ShowDirection(-1);
            return true;
        });
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulQRB::ZoomIn() {
    if (modelWindow) modelWindow->Zoom(kZoomIn);
}
void ScreenModulQRB::ZoomOut() {
    if (modelWindow) modelWindow->Zoom(kZoomOut);
}
void ScreenModulQRB::MoveUp() {
    if (modelWindow) modelWindow->Shift(0.0, -ShiftStep());
}
void ScreenModulQRB::MoveDown() {
    if (modelWindow) modelWindow->Shift(0.0, ShiftStep());
}
void ScreenModulQRB::MoveLeft() {
    if (modelWindow) modelWindow->Shift(-ShiftStep(), 0.0);
}
void ScreenModulQRB::MoveRight() {
    if (modelWindow) modelWindow->Shift(ShiftStep(), 0.0);
}
void ScreenModulQRB::RotateUp() {
    if (modelWindow) modelWindow->Rotate(0.0, -kRotateStep);
}
void ScreenModulQRB::RotateDown() {
    if (modelWindow) modelWindow->Rotate(0.0, kRotateStep);
}
void ScreenModulQRB::RotateLeft() {
    if (modelWindow) modelWindow->Rotate(kRotateStep, 0.0);
}
void ScreenModulQRB::RotateRight() {
    if (modelWindow) modelWindow->Rotate(-kRotateStep, 0.0);
}

void ScreenModulQRB::ToggleBlink() {
    if (!modelWindow) return;
    modelWindow->SetBlinkUnmeasured(!modelWindow->BlinkUnmeasured());
    modelWindow->Repaint();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulQRB::ToggleHide() {
    if (!modelWindow) return;
    modelWindow->SetHideMeasured(!modelWindow->HideMeasured());
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulQRB::ToggleAnimation() {
    if (!modelWindow) return;
    if (AnimationRunning()) StopAnimation();
    else StartAnimation();
    // Modes 0 and 4 are not offered while the animation runs.
    if (AnimationRunning() && (navigationMode == kNavPoint || navigationMode == kNavOptions)) navigationMode = kNavZoom;
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulQRB::EnterDirection() {
    if (!modelWindow || IsMeasuring()) return;
    CTextEditDlg dlg(k2210::qrb_texts().DirectionNumber, CString(), 9, nullptr, true);
    if (dlg.RunModal() != 1) return;
    const CString text = dlg.GetText();
    wchar_t* end = nullptr;
    const long n = std::wcstol(text.GetString(), &end, 10);
    // Only a whole number the model has changes the selection.
    if (text.IsEmpty() || end == nullptr || *end != L'\0' || n <= 0 || n > 0x7fffffffL) return;
    SelectDirection(static_cast<std::int32_t>(n));
    Guarded([this] {
        ShowDirection(-1);
        return true;
    });
    RefreshKeys();
    UpdateStatusLine();
}

bool ScreenModulQRB::Guarded(const std::function<bool()>& action) {
    try {
        return action();
    } catch (...) {
        ReportError();
        return true;
    }
}

void ScreenModulQRB::TogglePhaseShift180() {
    phaseShift180 = !phaseShift180;
    RefreshKeys();
    UpdateStatusLine();
}

bool ScreenModulQRB::ModelArrow(std::int32_t vk, int repeat) {
    if (!modelWindow) return false;
    (void)repeat;
    switch (navigationMode) {
        case kNavPoint:
            if (vk == VK_UP) PreviousPoint();
            else if (vk == VK_DOWN) NextPoint();
            else if (vk == VK_LEFT) PreviousDirectionShown();
            else if (vk == VK_RIGHT) NextDirectionShown();
            break;
        case kNavZoom:
            if (vk == VK_UP) ZoomIn();
            else if (vk == VK_DOWN) ZoomOut();
            break;
        case kNavMove:
            if (vk == VK_UP) MoveUp();
            else if (vk == VK_DOWN) MoveDown();
            else if (vk == VK_LEFT) MoveLeft();
            else if (vk == VK_RIGHT) MoveRight();
            break;
        case kNavRotate:
            if (vk == VK_UP) RotateUp();
            else if (vk == VK_DOWN) RotateDown();
            else if (vk == VK_LEFT) RotateLeft();
            else if (vk == VK_RIGHT) RotateRight();
            break;
        case kNavOptions:
            if (vk == VK_UP) ToggleBlink();
            else if (vk == VK_DOWN) ToggleHide();
            break;
        default: break;
    }
    return true;
}

// ------------------------------------------------------------ settings

void ScreenModulQRB::OpenSettings() {
    SaveTriggers();
    show_status_message(one_line(k2210::qrb_texts().QRBSettings));
    ConfigureBoards();
    qrb::QrbDialog dlg;
    dlg.Init(project.header, project.Measurement(), &k2210::meas_limits());
    k2210::MeasRecord record = project.Measurement();
    QrbHeader header = project.header;
    bool ok = false;
    if (settingsDialogRunner) {
        ok = settingsDialogRunner(dlg, record, header);
    } else if (dlg.RunModal(false)) {
        ok = true;
        record = dlg.Committed();
        header = dlg.Header();
    }
    if (ok) {
        const bool definitionChanged = !record.definition.Equals(project.Measurement().definition);
        const bool referenceChanged = header.referenceDirection != project.header.referenceDirection;
        const bool differs = !(record == project.Measurement()) || !header.SameAs(project.header);
        bool go = differs;
        if (go && project.HasData() && (definitionChanged || referenceChanged))
            go = user_dialogs().MessageBox(k2210::qrb_texts().ParamChanged, msg_buttons::kYes | msg_buttons::kNo) ==
                 msg_buttons::kYes;
        if (go) {
            if (definitionChanged || referenceChanged) {
                graphWnd.reset();
                binder.reset();
            }
            try {
                project.SetMeasurement(record, header);
            } catch (...) {
                ReportError();
            }
            if (modelWindow) {
                modelWindow->SetAmplitude(project.header.vibrationScale);
                modelWindow->Repaint();
            }
            if (!graphWnd) {
                CreateGraphWindow();
                SetDisplayMode(displayMode);
            }
            PrepareBinder();
            UpdateReferenceMark();
            UpdateMeasuredSet();
        }
    }
    hide_status_message();
}

void ScreenModulQRB::ConfigureBoards() {
    ScreenModul::ConfigureBoards();
    RunPreparation(instrument()).SetModeValue(0);
}

// ------------------------------------------------------------ side panels

bool ScreenModulQRB::OpenSidePanel1() {
    return Guarded([this]() -> bool {
        if (!ProjectOpen() || !modelWindow) return ScreenModulProject::OpenSidePanel1();
        SetDisplayMode((displayMode + 1) % 4);
        RefreshKeys();
        UpdateStatusLine();
        return true;
    });
}

bool ScreenModulQRB::OpenSidePanel3() {
    return Guarded([this]() -> bool {
        if (!ProjectOpen() || !modelWindow) return ScreenModulProject::OpenSidePanel3();
        if (IsMeasuring()) return true;
        const bool wasRunning = AnimationRunning();
        StopAnimation();
        OpenSettings();
        if (wasRunning) StartAnimation();
        RefreshKeys();
        UpdateStatusLine();
        return true;
    });
}

// ------------------------------------------------------------ keys

bool ScreenModulQRB::OnOkKey() {
    return Guarded([this]() -> bool {
        if (CloseMeasPopup()) return true;
        if (!ModelUsable()) return false;
        if (IsMeasuring()) return true;
        if (ModelHasKeys() && PointChosen()) {
            if (modelWindow->SelectDirectionAtSuggestedVertex()) {
                SelectDirection(modelWindow->SelectedDirection());
                ShowDirection(-1);
            }
            RefreshKeys();
            UpdateStatusLine();
            return true;
        }
        // The reference direction of a frequency response is what the others are measured against.
        if (project.Measurement().definition.type == kTypeFrequencyResponse &&
            modelWindow->SelectedDirection() == static_cast<std::int32_t>(project.header.referenceDirection)) {
            user_dialogs().MessageBox(k2210::qrb_texts().RefDirNtf, msg_buttons::kOk);
            return true;
        }
        PrepareBinder();
        SetDisplayMode(displayMode == 1 || displayMode == 2 ? 2 : 3);
        MeasureDirection();
        RefreshKeys();
        return true;
    });
}

bool ScreenModulQRB::OnBackKey() {
    return Guarded([this]() -> bool {
        if (!ModelUsable()) return false;
        if (IsMeasuring()) {
            RequestStop();
            return true;
        }
        if (GraphHasKeys() && !key_panel_shown()) {
            TogglePhaseShift180();
            return true;
        }
        CloseAndList();
        return true;
    });
}

bool ScreenModulQRB::OnTabKey() {
    return Guarded([this]() -> bool {
        if (GraphHasKeys()) {
            graphWnd->KeyModes().NextMode();
            return true;
        }
        if (!ModelHasKeys()) return false;
        NextNavigationMode();
        RefreshKeys();
        return true;
    });
}

bool ScreenModulQRB::OnF2Key() {
    return Guarded([this]() -> bool {
        if (GraphHasKeys()) {
            SaveMeasurement();
            RefreshKeys();
            UpdateStatusLine();
            return true;
        }
        if (!ModelHasKeys()) return false;
        ToggleAnimation();
        return true;
    });
}

bool ScreenModulQRB::OnF3Key() {
    return Guarded([this]() -> bool {
        if (GraphHasKeys()) {
            graphWnd->ShowActiveGraphProperties();
            if (binder) {
                try {
                    project.SetMeasurementSettings(binder->Buffer().GetMeasRecord());
                } catch (...) {
                    ReportError();
                }
            }
            return true;
        }
        if (!ModelHasKeys()) return false;
        EnterDirection();
        return true;
    });
}

bool ScreenModulQRB::OnF10Key() {
    return Guarded([this]() -> bool {
        if (GraphHasKeys()) {
            graphWnd->KeyModes().NextModeOption();
            return true;
        }
        if (!ModelHasKeys()) return false;
        FitView();
        return true;
    });
}

bool ScreenModulQRB::OnArrowKey(std::int32_t vk) {
    return Guarded([this, vk]() -> bool {
        if (ScreenModul::OnArrowKey(vk)) return true;
        const int n = std::max(1, arrowRepeatCount);
        if (GraphHasKeys()) {
            GraphKeyModeMachine& k = graphWnd->KeyModes();
            switch (vk) {
                case VK_LEFT: k.CursorLeft(n); break;
                case VK_UP: k.KeyPrevious(n); break;
                case VK_RIGHT: k.CursorRight(n); break;
                case VK_DOWN: k.KeyNext(n); break;
                default: break;
            }
            return true;
        }
        if (!ModelHasKeys()) return false;
        return ModelArrow(vk, n);
    });
}

// ------------------------------------------------------------ soft buttons

void ScreenModulQRB::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& m = k2210::menu_texts();
    const auto& b = k2210::buttons_texts();
    const auto& q = k2210::qrb_texts();
    if (IsMeasuring()) {
        bar.SetButtonText(12, nullptr, CString(), false);
        bar.SetButton(2, &img.stop, &b.Stop, true);
        if (graphWnd) {
            graphWnd->KeyModes().UpdateKeys();
        } else {
            show_arrow_hints(false);
            for (int i : {0, 1, 3, 4, 10, 11, 13, 14}) bar.SetButtonText(i, nullptr, CString(), false);
        }
        bar.SetButton(5, nullptr, &q.ButtonView, ModelUsable());
        for (int i = 6; i <= 9; ++i) bar.SetButtonState(i, false);
        return;
    }
    const bool open = ProjectOpen() && ModelUsable();
    if (listPanel) bar.SetButtonText(5, nullptr, listPanel->options.key6Caption, true);
    else if (open) bar.SetButton(5, nullptr, &q.ButtonView, true);
    else bar.SetButton(5, nullptr, &none(), false);
    bar.SetButton(6, nullptr, &m.Sensors, true);
    if (open) bar.SetButton(7, nullptr, &q.QRBSettings, true);
    else bar.SetButton(7, nullptr, &none(), false);
    bar.SetButton(8, nullptr, &m.Global, true);
    bar.SetButton(9, nullptr, open ? &m.CloseProject : &m.MainScreen, true);
    if (sideDialog) {
        FillSoftButtonsForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillSoftButtonsForList();
        return;
    }
    if (GraphHasKeys()) {
        graphWnd->KeyModes().UpdateKeys();
        const bool save = CanSave();
        bar.SetButton(12, &img.start, &b.Start, true);
        bar.SetButton(2, nullptr, phaseShift180 ? &q.Button180Off : &q.Button180On, save);
        bar.SetButton(3, nullptr, phaseShift180 ? &q.ButtonSave180 : &q.ButtonSave, save);
        return;
    }
    if (!ModelHasKeys()) {
        show_arrow_hints(false);
        for (int i : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) bar.SetButton(i, nullptr, &none(), false);
        return;
    }
    const bool chosen = PointChosen();
    const bool running = AnimationRunning();
    if (chosen) bar.SetButton(12, nullptr, &b.Ok, true);
    else bar.SetButton(12, &img.start, &b.Start, true);
    // The back key: "Close", beside the exit key's "Close Project".
    bar.SetButton(2, nullptr, &b.Close, true);
    bar.SetButton(0, nullptr, &q.ButtonFit, true);
    bar.SetButton(1, nullptr, &b.ArrowSwitch, true);
    bar.SetButton(3, nullptr, running ? &q.ButtonStopAnimation : &q.ButtonStartAnimation, true);
    bar.SetButton(4, nullptr, &q.ButtonEnterDirection, true);
    show_arrow_hints(true);
    const CString* upDown = &none();
    const CString* leftRight = &none();
    bool sideways = true;
    switch (navigationMode) {
        case kNavPoint:
            upDown = &q.Point;
            leftRight = chosen ? &none() : &q.Direction;
            sideways = !chosen;
            break;
        case kNavZoom:
            upDown = &q.Zoom;
            sideways = false;
            break;
        case kNavMove: upDown = leftRight = &q.Move; break;
        case kNavRotate: upDown = leftRight = &q.Rotate; break;
        default: sideways = false; break;
    }
    set_up_down_hint(*upDown);
    set_left_right_hint(*leftRight);
    bar.SetButton(11, &img.left, &none(), sideways);
    bar.SetButton(10, &img.right, &none(), sideways);
    if (navigationMode == kNavOptions) {
        bar.SetButton(14, nullptr, modelWindow->BlinkUnmeasured() ? &q.ButtonBlinkOff : &q.ButtonBlinkOn, true);
        bar.SetButton(13, nullptr, modelWindow->HideMeasured() ? &q.ButtonHideOff : &q.ButtonHideOn, true);
    } else {
        bar.SetButton(14, &img.up, &none(), true);
        bar.SetButton(13, &img.down, &none(), true);
    }
}

// ------------------------------------------------------------ key panel

void ScreenModulQRB::FillCommonKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool idle = !IsMeasuring();
    const bool open = ProjectOpen() && ModelUsable();
    if (!listPanel && !secondListPanel)
        keys.SetKey(6, &k2210::qrb_texts().ButtonView, open, nullptr, &ftOpenSidePanel[0]);
    keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && idle, nullptr, &ftShortcut[7]);
    keys.SetKey(8, &k2210::qrb_texts().QRBSettings, open && idle, nullptr, &ftOpenSidePanel[2]);
    keys.SetKey(9, &k2210::menu_globals_texts().MENU, idle, nullptr, &ftOpenSidePanel[3]);
}

void ScreenModulQRB::FillGraphKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    fill_graph_keys(*this, graphKeys_.get(), nullptr, keyPage, 0);
    if (keyPage != 0) return;
    FillCommonKeys();
    const auto& q = k2210::qrb_texts();
    const bool save = CanSave();
    keys.SetKey(3, phaseShift180 ? &q.Button180Off : &q.Button180On, save, nullptr, &keyCallbacks[kKeyPhase180]);
    keys.SetKey(4, phaseShift180 ? &q.ButtonSave180 : &q.ButtonSave, save, nullptr, &keyCallbacks[kKeySave]);
}

void ScreenModulQRB::FillModelKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& q = k2210::qrb_texts();
    const bool chosen = PointChosen();
    const bool idle = !IsMeasuring();
    // The panel's up key steps to the next point, the down key to the previous one.
    keys.SetKey(11, nullptr, idle, nullptr, &keyCallbacks[kKeyNextPoint]);
    keys.SetKey(14, nullptr, idle, nullptr, &keyCallbacks[kKeyPreviousPoint]);
    keys.SetKey(12, nullptr, !chosen && idle, nullptr, &keyCallbacks[kKeyPreviousDirection]);
    keys.SetKey(13, nullptr, !chosen && idle, nullptr, &keyCallbacks[kKeyNextDirection]);
    if (keyPage == 1) {
        keys.SetKeyPair(0, q.Zoom, true, &keyCallbacks[kKeyZoomIn], true, &keyCallbacks[kKeyZoomOut]);
        keys.SetKeyPair(1, q.Move, true, &keyCallbacks[kKeyMoveUp], true, &keyCallbacks[kKeyMoveDown]);
        keys.SetKeyPair(2, q.Rotate, true, &keyCallbacks[kKeyRotateUp], true, &keyCallbacks[kKeyRotateDown]);
        keys.SetKeyPair(3, q.Move, true, &keyCallbacks[kKeyMoveLeft], true, &keyCallbacks[kKeyMoveRight]);
        keys.SetKeyPair(4, q.Rotate, true, &keyCallbacks[kKeyRotateLeft], true, &keyCallbacks[kKeyRotateRight]);
        return;
    }
    FillCommonKeys();
    keys.SetKey(0, &q.ButtonFit, true, nullptr, &keyCallbacks[kKeyFit]);
    keys.SetKey(1, AnimationRunning() ? &q.ButtonStopAnimation : &q.ButtonStartAnimation, true, nullptr,
                &keyCallbacks[kKeyAnimation]);
    keys.SetKey(2, &q.ButtonEnterDirection, true, nullptr, &keyCallbacks[kKeyEnterDirection]);
    keys.SetKey(3, modelWindow->BlinkUnmeasured() ? &q.ButtonBlinkOff : &q.ButtonBlinkOn, true, nullptr,
                &keyCallbacks[kKeyBlink]);
    keys.SetKey(4, modelWindow->HideMeasured() ? &q.ButtonHideOff : &q.ButtonHideOn, true, nullptr,
                &keyCallbacks[kKeyHide]);
    keys.SetKey(5, &q.Zoom, true, nullptr, &ftSelectKeyPage[1]);
}

void ScreenModulQRB::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (!ProjectOpen()) keyPage = 0;
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        FillCommonKeys();
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        FillCommonKeys();
        return;
    }
    if (!ModelUsable()) {
        keys.ClearAll();
        keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
        return;
    }
    if (GraphHasKeys()) FillGraphKeys();
    else if (ModelHasKeys()) FillModelKeys();
    keys.SetKey(15, nullptr, !IsMeasuring(), nullptr, &ftOkKey);
    keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
}

// ------------------------------------------------------------ status line

CWnd* ScreenModulQRB::GetGraphWnd() { return graphWnd.get(); }

CString ScreenModulQRB::DirectionValueText() {
    if (!modelWindow) return CString();
    const std::int32_t direction = modelWindow->SelectedDirection();
    if (direction <= 0) return CString();
    try {
        const DirectionMotionMap& tree = project.GetModelTree();
        const auto it = tree.find(static_cast<std::uint32_t>(direction));
        if (it == tree.end() || it->second.empty()) return CString();
        const AnimationPoint& p = it->second.front();
        const std::int32_t detection = binder ? binder->GetDetection() : 3;
        const double amplitude = p.amplitude * k2210::detection_factor(3, detection);
        const k2210::Unit unit = binder ? binder->GetUnit() : k2210::Unit();
        const int detector = detection;
        // No unit, no label (the formatter would write "-" for it).
        const CString quantity =
            unit.id == 0 ? CString() : format_quantity_label(&unit, &detector, nullptr, false, false, false, nullptr);
        CString text;
        text.Format(L"%d: A = %s %s, P = %s\u00B0, f = %s %s", direction, format_graph_value(amplitude, false).GetString(),
                    quantity.GetString(), format_phase(p.phase * 180.0 / M_PI).GetString(),
                    format_speed_in_unit(p.frequency, format_settings::precision_graph(), true).GetString(),
                    format_settings::speed_symbol().GetString());
        return text;
    } catch (...) {
        return CString();
    }
}

void ScreenModulQRB::UpdateStatusLine() {
    if (!statusBar.GetSafeHwnd() || IsMeasuring()) return;
    const int used = UpdateStatusText();
    const bool open = ProjectOpen() && ModelUsable();
    if (used != 0) statusBar.SetItemText(open ? currentProject : CString(), 0, CMyStatusBar::kLeft);
    if (used != 1) statusBar.SetItemText(open ? DirectionValueText() : CString(), 1, CMyStatusBar::kLeft);
    CString second;
    if (open) {
        const auto& q = k2210::qrb_texts();
        if (GraphHasKeys()) {
            if (phaseShift180 && CanSave()) second = q.PhaseShift180;
        } else if (ModelHasKeys() && !AnimationRunning()) {
            if (modelWindow->HideMeasured()) second = q.DirsHidden;
            else if (modelWindow->BlinkUnmeasured()) second = q.DirsBlinking;
        }
    }
    statusBar.SetItemText(second, 1, CMyStatusBar::kRight);
}

// ------------------------------------------------------------ notifications

void ScreenModulQRB::OnGraphPropertiesChanged() {
    if (graphWnd) graphWnd->RefreshAll(false);
}

void ScreenModulQRB::OnGlobalSettingsChanged() {
    if (graphWnd) graphWnd->RefreshAll(false);
}

void ScreenModulQRB::OnSensorSettingsChanged() {
    if (graphWnd) graphWnd->RefreshAll(false);
    if (modelWindow) modelWindow->Repaint();
}

void ScreenModulQRB::OnSignalSourceChanged() {
    if (graphWnd) graphWnd->RelayoutWithPreview();
}
