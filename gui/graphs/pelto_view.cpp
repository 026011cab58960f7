#include "gui/graphs/pelto_view.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/pelto_buffer.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/mem_bitmap.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/display_widgets.h"
#include "platform/format/enum_text.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/module_settings.h"

PeltoResult read_pelto_result(const k2210::DataBufferPeltoVal* buffer) {
    PeltoResult r;
    if (buffer == nullptr || !buffer->HasValue()) return r;
    using B = k2210::DataBufferPeltoVal;
    r.present = true;
    k2210::PeltoIndicators& p = r.indicators;
    p.bearing = buffer->GetBlockDouble(B::kAcceleration);
    p.overall = buffer->GetBlockDouble(B::kVelocity);
    const std::uint8_t* levels = buffer->GetBlock() + B::kLevels;
    p.overallLevel = levels[0];
    p.bearingLevel = levels[1];
    p.unbalanceLevel = levels[2];
    p.loosenessLevel = levels[3];
    p.misalignmentLevel = levels[4];
    p.otherLevel = levels[5];
    p.vibrationLimit = buffer->GetBlockDouble(B::kVelocityLimit);
    p.bearingLimit = buffer->GetBlockDouble(B::kAccelerationLimit);
    p.unbalance = buffer->GetBlockDouble(B::kShare1);
    p.misalignment = buffer->GetBlockDouble(B::kShare2);
    p.looseness = buffer->GetBlockDouble(B::kShare3);
    p.other = buffer->GetBlockDouble(B::kShare4);
    // The first limit is the score a fault class must pass to be named.
    r.baseScore = p.vibrationLimit;
    const k2210::RecordHeader& h = buffer->GetHeader();
    r.zone = h.Get<std::int32_t>(k2210::RecordHeader::kAlarmLevel);
    if (r.zone < 0 || r.zone > 4) r.zone = 0;
    r.zoneLimit = h.Get<float>(k2210::RecordHeader::kCrossedLimit);
    if (!std::isfinite(r.zoneLimit)) r.zoneLimit = 0.0f;
    r.isoClass = h.bytes[k2210::RecordHeader::kChannelCode];
    r.runningSpeed = buffer->GetSpeed();
    if (!std::isfinite(r.runningSpeed) || r.runningSpeed < 0.0) r.runningSpeed = 0.0;
    return r;
}

// --- buffer

PeltoBufferHolder::PeltoBufferHolder() : holder_(std::make_unique<k2210::DataBufferHolder>()) {}
PeltoBufferHolder::~PeltoBufferHolder() = default;

void PeltoBufferHolder::Setup(const PeltoSettings& settings) {
    k2210::DataCellTypeParam definition = k2210::default_definition;
    definition.type = k2210::DataTypePelto;
    k2210::PeltoParams& p = definition.params.pelto;
    p = k2210::PeltoParams{};
    p.channel = settings.channel;
    p.vel_fmin = settings.fmin;
    p.vel_multiplier = settings.velCoef;
    p.acc_fmin = settings.accFmin;
    p.acc_multiplier = settings.accCoef;
    holder_->Create(definition, 0);
    if (k2210::DataBufferPelto* b = Get()) {
        b->SyncParts();
        b->Clear();
    }
}

void PeltoBufferHolder::Clear() {
    if (k2210::DataBuffer* b = holder_->Get()) b->Clear();
}

k2210::DataBufferPelto* PeltoBufferHolder::Get() const { return dynamic_cast<k2210::DataBufferPelto*>(holder_->Get()); }

void PeltoBufferHolder::Buffers(std::vector<k2210::DataBuffer*>& out) const {
    out.clear();
    if (k2210::DataBuffer* b = holder_->Get()) out.push_back(b);
}

// --- icons

PeltoIconStore& PeltoIconStore::instance() {
    static PeltoIconStore store;
    return store;
}

PeltoIconStore::PeltoIconStore(std::wstring bitmapFolder) : folder_(std::move(bitmapFolder)) {}
PeltoIconStore::~PeltoIconStore() = default;

std::array<std::wstring, PeltoIconStore::kIcons> PeltoIconStore::Files() const {
    static const wchar_t* const kNames[kIcons] = {L"motor.bmp",     L"bearing.bmp",      L"iso.bmp",  L"unbalance.bmp",
                                                  L"looseness.bmp", L"misalignment.bmp", L"other.bmp"};
    const std::wstring folder = join_path(folder_.empty() ? app_paths().program_bitmaps_dir : folder_, L"pelto");
    std::array<std::wstring, kIcons> out;
    for (int i = 0; i < kIcons; ++i) out[static_cast<std::size_t>(i)] = join_path(folder, kNames[i]);
    return out;
}

void PeltoIconStore::Load() {
    const auto files = Files();
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        auto bmp = std::make_unique<MemBitmap>();
        // A missing or unusable file leaves the icon out; its widget then draws none.
        if (bmp->LoadBmp(files[i].c_str())) icons_[i] = std::move(bmp);
    }
    loaded_ = true;
    colour_ = graph_colors().signal[0].colour;
    for (auto& icon : icons_)
        if (icon) icon->Recolour(RGB(0, 0, 0), colour_);
}

MemBitmap* PeltoIconStore::Get(Icon icon) {
    if (!loaded_) Load();
    if (icon < 0 || icon >= kIcons) return nullptr;
    return icons_[static_cast<std::size_t>(icon)].get();
}

void PeltoIconStore::SetColor(COLORREF colour) {
    if (colour == colour_) return;
    colour_ = colour;
    for (auto& icon : icons_)
        if (icon) icon->Recolour(RGB(0, 0, 0), colour_);
}

void PeltoIconStore::Reset() {
    for (auto& icon : icons_) icon.reset();
    loaded_ = false;
    colour_ = 0;
}

// --- view

PeltoResult PeltoView::Result() const { return useOverride_ ? override_ : read_pelto_result(buffer_); }

void PeltoView::SetBaseUnits(const k2210::Unit* base1, const k2210::Unit* base2) {
    base1_ = base1;
    base2_ = base2;
}

namespace {

void take_unit(const k2210::Unit* base, const k2210::Unit* unit, double& factor, CString& text) {
    if (unit == nullptr) return;
    double f = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (base != nullptr && k2210::unit_conversion_ex(base, unit, f, offset, order)) factor = f;
    text = format_unit_detection_label(unit, nullptr, nullptr);
}

CString value_text(bool present, double value, double factor, const CString& unit) {
    if (present && value > 0.0) return format_graph_value(value * factor, false) + unit;
    return CString(L"-") + unit;
}

}  // namespace

void PeltoView::SetUnits(const k2210::Unit* u1, const k2210::Unit* u2) {
    // Without base units given, the buffer's own: value 1 on channel 0, value 2 on channel 1.
    const k2210::Unit* b1 = base1_ != nullptr ? base1_ : buffer_ != nullptr ? buffer_->GetUnit(0) : nullptr;
    const k2210::Unit* b2 = base2_ != nullptr ? base2_ : buffer_ != nullptr ? buffer_->GetUnit(1) : nullptr;
    take_unit(b1, u1, factor1_, unit1_);
    take_unit(b2, u2, factor2_, unit2_);
}

CString PeltoView::Value1Text() const {
    const PeltoResult r = Result();
    return value_text(r.present, r.indicators.bearing, factor1_, unit1_);
}

CString PeltoView::Value2Text() const {
    const PeltoResult r = Result();
    return value_text(r.present, r.indicators.overall, factor2_, unit2_);
}

CString PeltoView::LimitText() const {
    const PeltoResult r = Result();
    const double limit = static_cast<double>(r.zoneLimit) * factor2_;
    if (!r.present || !(limit > 0.0)) return CString();
    CString text;
    text.Format(L"%s %s%s", k2210::common_texts().Over.GetString(), format_value_3(&limit).GetString(),
                unit2_.GetString());
    return text;
}

CString PeltoView::ClassText() const {
    const PeltoResult r = Result();
    // No machine class chosen: no ISO zone to name ("20816 / not used" says nothing).
    if (!r.present || (r.isoClass & 0x3F) == 0 || (r.isoClass & 0x3F) >= 5) return CString();
    return format_iso_class(&r.isoClass);
}

int PeltoView::Zone() const {
    const PeltoResult r = Result();
    return r.present ? r.zone : 0;
}

std::array<int, 6> PeltoView::Levels() const {
    const PeltoResult r = Result();
    if (!r.present) return {0, 0, 0, 0, 0, 0};
    const k2210::PeltoIndicators& p = r.indicators;
    return {LevelBars::LitCount(p.overallLevel),      LevelBars::LitCount(p.bearingLevel),
            LevelBars::LitCount(p.unbalanceLevel),    LevelBars::LitCount(p.misalignmentLevel),
            LevelBars::LitCount(p.loosenessLevel),    LevelBars::LitCount(p.otherLevel)};
}

std::array<double, 4> PeltoView::Shares() const {
    const PeltoResult r = Result();
    if (!r.present) return {0.0, 0.0, 0.0, 0.0};
    return k2210::pelto_shares(r.indicators);
}

// --- verdict

PeltoResult PeltoStatus::Result() const { return useOverride_ ? override_ : read_pelto_result(buffer_); }

CString PeltoStatus::StatusText() const {
    const PeltoResult r = Result();
    if (!r.present) return CString();
    k2210::PeltoTexts& t = k2210::pelto_texts();
    const int m = r.indicators.overallLevel;
    const int b = r.indicators.bearingLevel;
    CString text;
    if (m < 85 && b < 85)
        text = t.ConditionOk;
    else if (m >= 170 || b >= 170)
        text = t.ConditionDanger;
    else
        text = t.ConditionWarning;
    // A cause is named only above the warning threshold; a later score must be strictly larger.
    if (m > 85) {
        const k2210::PeltoIndicators& p = r.indicators;
        double largest = r.baseScore;
        const CString* cause = nullptr;
        const std::pair<double, const CString*> scores[] = {
            {p.unbalance, &t.Unbalance}, {p.misalignment, &t.Misalignment}, {p.looseness, &t.Looseness}};
        for (const auto& [score, name] : scores)
            if (score > largest) {
                largest = score;
                cause = name;
            }
        if (p.other > largest) cause = &t.Other;
        if (cause != nullptr && !cause->IsEmpty()) text += L"\n" + *cause;
    }
    if (b > 85) text += L"\n" + t.BearingFailure;
    return text;
}

double PeltoStatus::RunningSpeed() const {
    const PeltoResult r = Result();
    return r.present ? r.runningSpeed : 0.0;
}

double pelto_spectrum_range(double runningSpeed) {
    if (!(runningSpeed > 0.0) || !std::isfinite(runningSpeed)) return 0.0;
    double range = 800.0;
    while (range / 2.0 > 5.0 * runningSpeed) range /= 2.0;
    return range;
}
