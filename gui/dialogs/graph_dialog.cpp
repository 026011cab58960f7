#include "gui/dialogs/graph_dialog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <memory>
#include <sstream>

#include "core/defs/param_set.h"
#include "core/defs/params_conditions.h"
#include "core/num/freq_range.h"
#include "core/num/multiplier_choices.h"
#include "core/num/rounding.h"
#include "core/params/meas_param_id.h"
#include "core/text/text_operations.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "measure/instrument/meas_setup.h"
#include "measure/instrument/run_preparation.h"
#include "measure/instrument/unit_cache.h"
#include "host/codepage.h"
#include "platform/base/product_identity.h"
#include "platform/format/channel_text.h"
#include "platform/format/duration_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/meas_param_text.h"
#include "platform/format/number_format.h"
#include "platform/format/option_text.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/mcsa_channel_note.h"

namespace {

using Definition = k2210::DataCellTypeParam;
using Conditions = k2210::DataCellTypeParam::ParamsConditions;
using Choice = CGraphDialog::Choice;

const k2210::MeasDlgTexts& M() { return k2210::meas_dlg_texts(); }
const k2210::CommonTexts& C() { return k2210::common_texts(); }

bool one_of(std::int32_t v, std::initializer_list<std::int32_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

template <class T>
std::vector<std::uint8_t> bytes_of(const T& v) {
    std::vector<std::uint8_t> b(sizeof(T));
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

template <class T>
void add(std::vector<Choice>& out, const CString& text, const T& value, bool enabled = true) {
    out.push_back(Choice{text, bytes_of(value), 2, enabled});
}

void add_user(std::vector<Choice>& out, const CString& text = CString()) {
    out.push_back(Choice{text.IsEmpty() ? M().user : text, {}, ModalParamDlg::kTypeEntry, true});
}

CString frequency_text(double hertz) {
    CString s;
    format_band_frequency_into(s, hertz, true);
    return s;
}

CString params_number(double x) { return format_value(x, format_settings::precision_params(), true, true, false, false); }

// "%.3f" (or "%.1f") with the trailing zeros and separator removed.
CString stripped(double x, const wchar_t* format) {
    CString s;
    s.Format(format, x);
    if (s.Find(L'.') >= 0) {
        s.TrimRight(L'0');
        s.TrimRight(L'.');
        s.TrimRight(L',');
    }
    return s;
}

CString lower(CString s) {
    s.MakeLower();
    return s;
}

// The number at the start of a typed text as the C library reads it; false
// (nothing to store) when the text starts with no number, and for "inf",
// "nan" and overflows.
bool read_plain(const CString& text, double& value) {
    const wchar_t* s = text.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const double v = std::wcstod(s, &end);
    if (end == s || !std::isfinite(v) || errno == ERANGE) return false;
    value = v;
    return true;
}

// A number read as a stream reads it: false when none can be read or it is not finite.
bool read_stream(const CString& text, double& value) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    double v = 0.0;
    if (!(in >> v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool read_stream_int(const CString& text, long long& value) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    long long v = 0;
    if (!(in >> v)) return false;
    value = v;
    return true;
}

// An integer as a scan reads it: the leading digits; false without any.
bool read_scan_int(const CString& text, long long& value) {
    double v = 0.0;
    if (!read_stream(text, v)) return false;
    if (v < -2147483648.0 || v > 2147483647.0) return false;
    value = static_cast<long long>(v);
    return true;
}

bool store_float(float* target, double v) {
    if (target == nullptr || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    *target = static_cast<float>(v);
    return true;
}

std::shared_ptr<Conditions> instrument_conditions(bool octave) {
    return fill_meas_setup<Conditions>(instrument(), instrument_globals(), octave);
}

// The units the definition's inputs deliver, as the limit checks take them.
struct InputUnits {
    std::vector<k2210::Unit> units;
    std::vector<const k2210::Unit*> pointers;
    explicit InputUnits(const Definition& d) : units(instrument().ChannelsFor(d)) {
        for (const k2210::Unit& u : units) pointers.push_back(&u);
    }
};

bool manual_entry_type(std::int32_t t) { return one_of(t, {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53}); }

int trigger_kind_of(const Definition& d) {
    const BoardEntry* b = instrument().BoardAt(std::max(0, Instrument::BoardIndexOf(d)));
    return b != nullptr ? b->measPlace.trigger.trig : 0;
}

}  // namespace

std::int32_t graph_dialog_row_type(const Definition& d) { return d.EffectiveType(); }

// --- the recording rows' lists

void RecSettingsDlgHelper::FillRecordChoices(unsigned rowId, const Definition& d) {
    if (!submenu) return;
    const k2210::RecordDlgTexts& r = k2210::record_dlg_texts();
    auto add_on_off = [this] {
        AddSubmenuValue(C().on, std::uint8_t{1});
        AddSubmenuValue(C().off, std::uint8_t{0});
    };
    switch (rowId) {
        case kRecSamplingRow:
            for (std::uint32_t rate : {196608u, 65536u, 32768u, 16384u, 8192u, 4096u, 2048u, 1024u, 512u, 256u, 128u, 64u})
                AddSubmenuValue(frequency_text(rate), rate);
            return;
        case kRecGroupRow:
            for (std::uint32_t g = 0; g < static_cast<std::uint32_t>(std::max(1, instrument().boardCount)); ++g) {
                CString t;
                t.Format(L"%u", g + 1);
                AddSubmenuValue(t, g);
            }
            return;
        case kRecTimeRow:
            AddSubmenuValue(r.RequiredTimeManuallyStopped, 0.0f);
            AddSubmenuValue(params_number(10.0), 10.0f);
            submenu->AddItem(M().user, kTypeEntry);
            return;
        case kRecStartRow:
            AddSubmenuValue(r.RecTriggerFreerun, std::int32_t{0});
            AddSubmenuValue(r.RecTriggerExternal, std::int32_t{1});
            AddSubmenuValue(r.RecTriggerAmplitude, std::int32_t{2});
            return;
        case kRecLevelRow: return;
        case kRecTriggerChannelRow: {
            const bool boards = instrument().boardCount > 1;
            const std::uint32_t group = d.params.record.format.group;
            for (int i = 0; i < std::max(1, instrument().acChannelsPerBoard); ++i) {
                CString t;
                if (boards) t.Format(L"%c%d", static_cast<wchar_t>(L'A' + group % 26), i + 1);
                else t.Format(L"%d", i + 1);
                AddSubmenuValue(t, static_cast<std::uint8_t>(i));
            }
            return;
        }
        case kRecPretrigRow:
            AddSubmenuValue(params_number(0.0), 0.0f);
            submenu->AddItem(M().user, kTypeEntry);
            return;
        default: add_on_off(); return;
    }
}

// --- the dialog

CGraphDialog::CGraphDialog() = default;
CGraphDialog::~CGraphDialog() = default;

void CGraphDialog::Init(const k2210::MeasRecord& r, const k2210::MeasLimits* l, bool viewOnly, bool allowAll,
                        bool octave, bool skipBoardRefresh) {
    record = r;
    limits = l;
    readOnly = viewOnly;
    allowAllChannels = allowAll;
    octaveMode = octave;
    manualEntry = record.definition.subtype == k2210::kSubtypeManualEntry;
    allChannels = false;
    hideTypeRow = false;
    // The channel counts and trigger settings the rows show come from the boards' working copies.
    if (!skipBoardRefresh) RunPreparation(instrument()).UpdateBoards();
}

void CGraphDialog::GetResult(k2210::MeasRecord& out, bool* allChannelsOut) const {
    out = record;
    if (allChannelsOut != nullptr) *allChannelsOut = allowAllChannels && allChannels;
}

void CGraphDialog::PrepareRecord() {
    Definition& d = record.definition;
    if (!octaveMode) {
        if (std::int32_t* a = d.AveragingField(); a != nullptr && *a == 2) *a = 0;
        if (std::int32_t* a = d.AvgTypeExField(); a != nullptr && *a == 2) *a = 0;
    }
    if (limits != nullptr) {
        const InputUnits inputs(d);
        limits->ClampHighpassForIntegration(graph_dialog_row_type(d), d.FminField(), d.UnitField(), inputs.pointers);
    }
    working = record;
}

void CGraphDialog::AddParamRow(unsigned id, void* field, int width, bool enabled, const CString& value,
                               const CString& note, const CString& caption) {
    const Definition& d = working.definition;
    const CString c = caption.IsEmpty() ? format_meas_param_label(static_cast<int>(id), d) : caption;
    const CString v = value.IsEmpty() ? format_meas_param_value(static_cast<int>(id), d, true) : value;
    AddRow(c, v, id, field, field, field != nullptr ? width : 0, L"", note.IsEmpty() ? RowNote(id) : note, 0, enabled,
           L"", L"", {});
}

CString CGraphDialog::TriggerInfo() const {
    const int index = Instrument::BoardIndexOf(working.definition);
    const BoardEntry* b = instrument().BoardAt(std::max(0, index));
    if (b == nullptr || index >= instrument().boardCount) return CString();
    const k2210::TrigDlgTexts& t = k2210::trig_dlg_texts();
    const CString kinds[] = {t.TriggerFreerun, t.TriggerExternal, t.TriggerManual, t.TriggerAmplitude,
                             t.TriggerTacho,   t.TriggerManualSequential};
    const CString modes[] = {t.TrigmodeSingle, t.TrigmodeRetrig, t.RunupModeAsap,   t.RunupModeTime,
                             t.RunupModeSpeed, t.RunupModeManual, L"synchronized", t.RunupModeTimeOrSpeed};
    const int kind = b->measPlace.trigger.trig;
    const int mode = b->runMode;
    CString s;
    s.Format(L"%s, %s", kind >= 0 && kind < 6 ? kinds[kind].GetString() : L"???",
             mode >= 0 && mode < 8 ? modes[mode].GetString() : L"???");
    return s;
}

CString CGraphDialog::ChannelName(std::uint8_t channel) const {
    const k2210::Sensor* s = instrument().GetSensor(channel);
    if (s == nullptr) return CString();
    return CString(host::from_utf8(s->name).c_str());
}

CString CGraphDialog::RowNote(unsigned id) const {
    const Definition& d = working.definition;
    const double ff = frequency_unit_factor();
    const CString fsym = format_settings::frequency_symbol();
    CString s;
    switch (id) {
        case 15: {
            float fsField = 0.0f;
            if (d.GetFs(fsField)) return CString();
            const double fs = d.GetFs();
            if (fs >= 1.0) {
                s.Format(L"fs = %s %s", params_number(fs * ff).GetString(), fsym.GetString());
                return s;
            }
            const std::uint32_t* lines = d.LinesField();
            if (lines == nullptr || *lines < 1) return CString();
            auto c = instrument_conditions(octaveMode);
            const double lowest = c->LowestSpeedSource(d)();
            s.Format(L"%s = %s %s", k2210::error_texts().LoSpeed.GetString(),
                     format_value(lowest * speed_unit_factor(), 2, true, true, false, false).GetString(),
                     format_settings::speed_symbol().GetString());
            return s;
        }
        case 16:
            s.Format(L"fs = %s %s", params_number(d.GetFs() * ff).GetString(), fsym.GetString());
            return s;
        case 62: {
            float fs = 0.0f;
            if (!d.GetFs(fs)) return CString();
            if (fs == 0.0f) return M().byfmax;
            if (d.GetDecimation() >= 2) s.Format(L"%s: %dx", M().oversampling.GetString(), d.GetDecimation());
            return s;
        }
        case 21:
            if (d.IsSpeedControlled()) return CString();
            s.Format(L"t = %s s", params_number(d.GetMeasurementTime()).GetString());
            return s;
        case 22: {
            const double t = d.GetMeasurementTime();
            if (!(t > 0.0)) return CString();
            s.Format(L"t = %s s,df = %s %s", params_number(t).GetString(), params_number(1.0 / t * ff).GetString(),
                     fsym.GetString());
            return s;
        }
        case 30: {
            const std::uint32_t* lines = d.LinesField();
            const float* order = d.OrdersMaxField();
            if (lines == nullptr || order == nullptr || !(*order > 0.0f)) return CString();
            const double perOrder = *lines / static_cast<double>(*order);
            int revs = 4096;
            while (revs > 4 && revs > perOrder) revs /= 2;
            s.Format(L"t = %d %s", revs, C().revs.GetString());
            return s;
        }
        case 31: {
            const float* order = d.OrderField();
            const std::uint32_t* res = d.ResolutionField();
            if (order == nullptr || res == nullptr || *res == 0) return CString();
            const double nearest = k2210::round_to_int(*res * static_cast<double>(*order)) / static_cast<double>(*res);
            const CString n = format_value(nearest, 6, true, true, false, false);
            if (n == format_meas_param_value(31, d, true)) return CString();
            s.Format(L"%s = %s", M().nearestpossible.GetString(), n.GetString());
            return s;
        }
        case 32: {
            const std::uint32_t* res = d.ResolutionField();
            if (res == nullptr) return CString();
            s.Format(L"t = %d %s", static_cast<int>(*res), C().revs.GetString());
            return s;
        }
        case 26: {
            const double total = d.GetTotalMeasurementTime(trigger_kind_of(d));
            if (!(total > 0.0)) return CString();
            s.Format(L"total t = %s s", params_number(total).GetString());
            return s;
        }
        default: return CString();
    }
}

CString CGraphDialog::SamplingValueText() const {
    const Definition& d = working.definition;
    float fs = 0.0f;
    if (!d.GetFs(fs)) return CString();
    if (fs != 0.0f) return stripped(fs * frequency_unit_factor(), L"%.1f");
    return frequency_text(d.GetFs());
}

void CGraphDialog::AddWindowRows(bool second, bool enabled) {
    Definition& d = working.definition;
    k2210::WindowParam* w = second ? d.SecondTriggerField() : d.TriggerField();
    if (w == nullptr) return;
    const unsigned base = second ? 37 : 34;
    CString kind;
    format_window_type_into(kind, &w->type);
    AddParamRow(base, &w->type, sizeof(w->type), enabled, kind);
    if (w->type == 2 || w->type == 3) {
        AddParamRow(base + 1, &w->shift_ms, sizeof(float), enabled, CString(), CString(),
                    L"  " + format_meas_param_label(static_cast<int>(base + 1), d));
        AddParamRow(base + 2, &w->length_ms, sizeof(float), enabled, CString(), CString(),
                    L"  " + format_meas_param_label(static_cast<int>(base + 2), d));
    }
}

void CGraphDialog::AddAveragingRows(bool enabled) {
    Definition& d = working.definition;
    const std::int32_t t = graph_dialog_row_type(d);
    if (d.type == k2210::DataTypeMinMax || d.IsManualEntry()) return;
    if ((t == 2 || t == 3) && d.TrigControlField() != nullptr && *d.TrigControlField()) return;
    if (std::int32_t* a = d.AveragingField()) {
        const CString texts[] = {M().AvgTypeLinear, M().AvgTypePeakHold, M().AvgTypeExponential};
        AddParamRow(23, a, 4, enabled, *a >= 0 && *a < 3 ? texts[*a] : CString(L"???"));
    }
    if (std::int32_t* a = d.AvgTypeExField()) {
        const CString texts[] = {M().AvgTypeLinear, M().AvgTypePeakHold, M().AvgTypeExponential, M().AvgTypeTimeSynchro};
        const int shown = (*a == 3 && d.IsZoom()) ? 0 : *a;
        AddParamRow(24, a, 4, enabled, shown >= 0 && shown < 4 ? texts[shown] : CString(L"???"), CString(),
                    M().AvgType);
    }
    if (std::int32_t* a = d.StatAvgField()) {
        const CString texts[] = {M().AvgTypeLinear, M().AvgTypeMaximum, M().AvgTypeMinimum, M().AvgTypeMedian};
        AddParamRow(25, a, 4, enabled, *a >= 0 && *a < 4 ? texts[*a] : CString(L"???"), CString(), M().AvgType);
    }
    if (std::uint32_t* n = d.NumAvgField()) AddParamRow(26, n, 4, enabled);
    if (std::uint8_t* o = d.OverlapField()) {
        const Definition committed = record.definition;
        const int kind = trigger_kind_of(committed);
        const bool allowed = kind < 3 && !(one_of(t, {4, 54}) && !committed.IsZoom() && committed.IsTimeSynchro());
        if (allowed) AddParamRow(27, o, 1, enabled);
        else AddRow(M().Overlap, L"0%", 27, nullptr, nullptr, 0, L"", L"", 0, false, L"", L"", {});
    }
}

void CGraphDialog::AddRecordRows() {
    Definition& d = working.definition;
    k2210::RecordParams& r = d.params.record;
    const k2210::RecordDlgTexts& t = k2210::record_dlg_texts();
    const CString fsym = format_settings::frequency_symbol();
    CString caption, note;
    caption.Format(L"%s [%s]", M().SamplingFreq.GetString(), fsym.GetString());
    note.Format(L"%s=%s%s", t.FrequencyRange.GetString(),
                params_number(k2210::fmax_for_fs(static_cast<std::int32_t>(r.format.rate)) * frequency_unit_factor())
                    .GetString(),
                fsym.GetString());
    AddRow(caption, params_number(r.format.rate * frequency_unit_factor()), kRecSamplingRow, &r.format.rate,
           &r.format.rate, 4, L"", note, 0, true, L"", L"", {});
    if (instrument().boardCount > 1 || r.format.group != 0) {
        CString g;
        g.Format(L"%u", r.format.group + 1);
        AddRow(t.Group, g, kRecGroupRow, &r.format.group, &r.format.group, 4, L"", L"", 0, true, L"", L"", {});
    }
    const int ac = std::clamp(instrument().acChannelsPerBoard, 1, 4);
    const int dc = std::clamp(instrument().dcChannelsPerBoard, 0, 4);
    for (int i = 0; i < ac; ++i) {
        CString label;
        label.Format(L"%s%d", k2210::menu_sensors_texts().Ac.GetString(), i + 1);
        AddRow(label, r.format.acChannels[i] ? C().on : C().off, kRecAcRow, &r.format.acChannels[i],
               &r.format.acChannels[i], 1, L"", L"", 0, true, L"", L"", {});
    }
    for (int i = 0; i < dc; ++i) {
        CString label;
        label.Format(L"%s%d", k2210::menu_sensors_texts().Dc.GetString(), i + 1);
        AddRow(label, r.format.dcChannels[i] ? C().on : C().off, kRecDcRow, &r.format.dcChannels[i],
               &r.format.dcChannels[i], 1, L"", L"", 0, true, L"", L"", {});
    }
    AddRow(C().Speed, r.format.extraChannel ? C().on : C().off, kRecSpeedRow, &r.format.extraChannel,
           &r.format.extraChannel, 1, L"", L"", 0, true, L"", L"", {});
    k2210::raw::RecordSettings& s = r.tacho;
    AddRow(t.RequiredTime, s.recordLength == 0.0f ? t.RequiredTimeManuallyStopped : params_number(s.recordLength),
           kRecTimeRow, &s.recordLength, &s.recordLength, 4, L"", L"", 0, true, L"", L"", {});
    const CString starts[] = {t.RecTriggerFreerun, t.RecTriggerExternal, t.RecTriggerAmplitude};
    AddRow(t.RecTrigger, s.startOfRecord >= 0 && s.startOfRecord < 3 ? starts[s.startOfRecord] : CString(L"???"),
           kRecStartRow, &s.startOfRecord, &s.startOfRecord, 4, L"", L"", 0, true, L"", L"", {});
    if (s.startOfRecord == 2) {
        const k2210::TrigDlgTexts& g = k2210::trig_dlg_texts();
        CString ch;
        ch.Format(L"%d", s.trigChannel + 1);
        AddRow(g.TresholdChannel, ch, kRecTriggerChannelRow, &s.trigChannel, &s.trigChannel, 1, L"", L"", 0, true, L"",
               L"", {});
        const k2210::Sensor* sensor = instrument().GetSensor(static_cast<int>(r.format.group * 4 + s.trigChannel));
        const CString unit = sensor != nullptr ? format_unit_name(sensor->GetUnit()) : CString(L"-");
        CString level;
        level.Format(L"%s [%s]", g.TresholdLevel.GetString(), unit.GetString());
        AddRow(level, params_number(s.trigLevel), kRecLevelRow, &s.trigLevel, &s.trigLevel, 4, L"", L"", 0, true, L"",
               L"", {});
    }
    if (s.startOfRecord != 0)
        AddRow(t.Pretrig, params_number(s.pretrigger), kRecPretrigRow, &s.pretrigger, &s.pretrigger, 4, L"", L"", 0,
               true, L"", L"", {});
}

void CGraphDialog::BuildRows() {
    PrepareRecord();
    Definition& d = working.definition;
    const std::int32_t t = graph_dialog_row_type(d);
    const bool enabled = d.subtype == 0 || d.subtype == k2210::kSubtypeManualEntry || readOnly;

    if (!hideTypeRow) AddParamRow(1, &d.type, 4, enabled, CString(), TriggerInfo());
    if (t == k2210::DataTypeRecord) {
        AddRecordRows();
        return;
    }
    if (k2210::is_wrapper_type(d.type)) {
        CString duration;
        format_seconds_hm_into(duration, static_cast<int>(d.duration));
        AddParamRow(3, &d.duration, 4, enabled, duration);
        if (d.type == k2210::DataTypeDensity) {
            const CString interval = d.density_interval == 2    ? M().octave
                                     : d.density_interval == 10 ? M().decade
                                                                : CString();
            CString n;
            n.Format(L"%d", d.density_interval);
            AddParamRow(60, &d.density_interval, 4, enabled, interval.IsEmpty() ? n : interval);
            n.Format(L"%u", d.bands_per_interval);
            AddParamRow(61, &d.bands_per_interval, 4, enabled, n);
        }
        AddParamRow(2, &d.base_type, 4, enabled);
    }
    const bool manual = d.IsManualEntry();
    if (manual || t == k2210::DataTypeDc) {
        AddParamRow(kManualEntryRow, &manualEntry, 1, enabled, manualEntry ? C().yes : C().no);
    }
    auto add_unit_row = [&] {
        k2210::Unit* u = d.UnitField();
        if (u == nullptr) return;
        AddParamRow(28, u, sizeof(k2210::Unit), enabled, u->IsUser() ? M().user : format_unit_name(*u),
                    u->IsUser() ? format_unit_name(*u) : CString());
    };
    if (manual) {
        add_unit_row();
        return;
    }
    if (t == k2210::DataTypeMcsa && instrument().acChannelsPerBoard >= 3 && d.McsaFlagField() != nullptr)
        AddParamRow(55, d.McsaFlagField(), 1, enabled);

    std::uint8_t* first = d.Channel1Field();
    const bool singleSpeed = std::max(1, instrument().groupCount) == 1 && t == k2210::DataTypeSpeed && first != nullptr &&
                             *first == 0;
    if (!hideChannelRows && first != nullptr && !singleSpeed) {
        if (allowAllChannels) {
            if (d.GetChannelCount() > 2) {
                allChannels = false;
            } else {
                AddRow(M().AllChannels, allChannels ? M().AllChannelsYes : M().AllChannelsNo, kAllChannelsRow,
                       &allChannels, &allChannels, 1, L"", L"", 0, true, L"", L"", {});
            }
        } else {
            allChannels = false;
        }
        AddParamRow(7, first, 1, !allChannels, CString(), ChannelName(*first));
    }
    AddWindowRows(false, enabled);
    if (!hideChannelRows) {
        if (std::uint8_t* second = d.Channel2Field()) AddParamRow(8, second, 1, !allChannels, CString(), ChannelName(*second));
    }
    AddWindowRows(true, enabled);
    if (!hideChannelRows) {
        if (std::uint8_t* third = d.Channel3Field()) AddParamRow(9, third, 1, !allChannels, CString(), ChannelName(*third));
    }
    add_unit_row();

    if (std::int32_t* v = d.DetectField(); v != nullptr && one_of(t, {1, 12, 50, 51})) AddParamRow(5, v, 4, enabled);
    if (std::uint32_t* v = d.VornExtraField()) AddParamRow(6, v, 4, enabled, *v == 1 ? L"PEAK" : L"RMS", CString(), M().Detect);
    if (std::uint32_t* v = d.FrespResultField()) AddParamRow(33, v, 4, enabled);
    if (t == k2210::DataTypeOctave) {
        AddParamRow(43, d.OctaveResolutionField(), 4, enabled);
        AddParamRow(44, d.OctaveRangeField(), 4, enabled);
    }
    if (std::uint32_t* v = d.LeqTimeField(); v != nullptr && t == k2210::DataTypeLeq) AddParamRow(46, v, 4, enabled);
    if (std::int32_t* w = d.OctaveWeightingField();
        w != nullptr && (one_of(t, {20, 21}) || (t == 19 && d.OctaveRangeField() != nullptr && *d.OctaveRangeField() == 0)))
        AddParamRow(45, w, 4, enabled);
    if (one_of(t, {4, 54}) && !d.IsFullSpectrum()) {
        if (bool* z = d.TrueZoomField()) {
            AddParamRow(18, z, 1, enabled);
            if (*z) AddParamRow(19, d.ZoomCentreField(), 4, enabled);
        }
    }
    if (one_of(t, {7, 8, 48, 50})) AddParamRow(12, d.VornFminField(), 4, enabled);
    if (one_of(t, {12, 13, 14, 47, 49, 51})) AddParamRow(13, d.DemodFilterField(), 4, enabled);
    if (float* f = d.FminField(); f != nullptr && one_of(t, {1, 2, 3, 4, 5, 17, 22, 29, 33, 53, 54}))
        AddParamRow(11, f, 4, enabled);
    if (one_of(t, {12, 13, 14})) AddParamRow(16, d.DemodFloat2Field(), 4, enabled);
    if (float* f = d.FmaxField(); f != nullptr && one_of(t, {1, 2, 3, 4, 5, 11, 17, 22, 29, 33, 53, 54}))
        AddParamRow(15, f, 4, enabled);
    if (std::int32_t* s = d.SamplingField(); s != nullptr && one_of(t, {10, 24})) {
        AddParamRow(63, s, 4, enabled, *s == 1 ? M().SamplingFast : M().SamplingStandard, CString(), M().Sampling);
    }
    if (float* fs = d.FsField(); fs != nullptr && one_of(t, {1, 2, 3, 4, 17, 33, 54})) {
        const float* fmax = d.FmaxField();
        const bool on = enabled && (t != 1 || (fmax != nullptr && *fmax == 0.0f));
        AddParamRow(62, fs, 4, on, SamplingValueText());
    }
    if (t == k2210::DataTypeEspec) AddParamRow(17, d.DemodSpecFloatField(), 4, enabled);
    if (float* f = d.VornFsField(); f != nullptr && one_of(t, {7, 8, 47, 48, 49, 50, 51})) AddParamRow(20, f, 4, enabled);
    if (bool* b = d.TrigControlField(); b != nullptr && one_of(t, {1, 2, 3, 17, 33})) AddParamRow(40, b, 1, enabled);
    if (std::uint32_t* n = d.SamplesField(); n != nullptr && one_of(t, {1, 2, 3, 7, 8, 12, 14, 17, 33, 47, 50, 51}))
        AddParamRow(21, n, 4, enabled);
    if (std::uint32_t* n = d.LinesField(); n != nullptr && one_of(t, {4, 5, 11, 13, 22, 29, 48, 49, 54}))
        AddParamRow(22, n, 4, enabled);
    if (float* o = d.OrdersMaxField(); o != nullptr && t == k2210::DataTypeOrdSpec) {
        CString v;
        v.Format(L"%d", static_cast<int>(*o) / 5 * 5);
        AddParamRow(30, o, 4, enabled, v, CString(), M().Orders);
    }
    if (k2210::OrdersParam* o = d.OrdersField(); o != nullptr && one_of(t, {9, 28})) AddParamRow(29, o, 8, enabled);
    AddAveragingRows(enabled);
    if (double* f = d.FixedFrequencyField(); f != nullptr && one_of(t, {10, 24})) {
        const CString v = *f == 0.0 ? lower(C().Speed) : format_value(*f * frequency_unit_factor(), 3, true, true, false, false);
        AddParamRow(47, f, 8, enabled, v);
    }
    if (float* o = d.OrderField(); o != nullptr && one_of(t, {10, 24}) && d.FollowsSpeed()) AddParamRow(31, o, 4, enabled);
    if (std::uint32_t* r = d.ResolutionField(); r != nullptr && one_of(t, {9, 10, 24})) {
        const double* f = d.FixedFrequencyField();
        const CString word = f != nullptr && *f > 0.0 ? lower(M().Frequency) : lower(C().Speed);
        CString v;
        v.Format(L"%s / %d", word.GetString(), static_cast<int>(*r));
        AddParamRow(32, r, 4, enabled, v);
    }
    if (bool* f = d.FullSpectrumField(); f != nullptr && one_of(t, {4, 29})) AddParamRow(48, f, 1, true);
    if (t == k2210::DataTypeMcsa) {
        AddParamRow(51, d.McsaWordAField(), 2, true);
        AddParamRow(52, d.McsaWordBField(), 2, true);
        CString note;
        const float* line = d.McsaValueField();
        if (line != nullptr && *line <= 0.0f && first != nullptr) {
            note = ChannelName(*first);
            if (note.IsEmpty()) note.Format(L"%s %s", k2210::mca_dlg_texts().from.GetString(),
                                            format_meas_param_value(7, d, true).GetString());
            const CString invalid = mcsa_channel_note(*first, d);
            if (!invalid.IsEmpty()) note = invalid;
        }
        AddParamRow(53, d.McsaValueField(), 4, true, CString(), note);
        AddParamRow(54, d.McsaFloatBField(), 4, true);
    }
    if (t == k2210::DataTypePelto) {
        AddParamRow(56, d.VelFminField(), 4, enabled);
        AddParamRow(58, d.VelLimitsMultiplierField(), 4, true);
        AddParamRow(57, d.PeltoAccFminField(), 4, enabled);
        AddParamRow(59, d.PeltoAccMultiplierField(), 4, true);
    }
}

// --- lists

std::vector<k2210::Unit> CGraphDialog::UnitChoices() const {
    namespace u = k2210::units;
    const Definition& d = working.definition;
    const int system = format_settings::units_type();
    std::vector<k2210::Unit> out;
    const InputUnits inputs(d);
    const bool currents = d.GetDcChannels().empty() ? false : instrument().DcInputInMa();
    for (const k2210::Unit& c : {u::RPM, u::Hz, u::CPM, u::CPS, u::G, u::MPerS2, u::MmPerS, u::MPerS, u::Ips, u::Um,
                                 u::Mm, u::Mil, u::DegC, u::DegF, u::K, u::N, u::Pa, u::W, u::T, u::Percent, u::MA,
                                 u::A, u::MV, u::V}) {
        if (!c.IsInSystem(system)) continue;
        if (!manualEntry && limits != nullptr &&
            !limits->CheckUnitOnly(graph_dialog_row_type(d), currents, inputs.pointers, c))
            continue;
        out.push_back(c);
    }
    if (!manualEntry) {
        if (const std::uint8_t* ch = d.GetChannel(0)) {
            const k2210::Sensor* s = instrument().GetSensor(*ch);
            if (s != nullptr && s->GetUnit().IsUser()) out.push_back(s->GetUnit());
        }
    }
    return out;
}

std::vector<Choice> CGraphDialog::ChoicesFor(unsigned rowId) const {
    const Definition& d = working.definition;
    const std::int32_t t = graph_dialog_row_type(d);
    std::vector<Choice> c;
    auto type_name = [](std::int32_t code) {
        CString s;
        format_data_type_name_into(s, &code);
        return s;
    };
    auto floats = [&c](std::initializer_list<float> list) {
        for (float f : list) add(c, frequency_text(f), f);
    };
    auto yes_no = [&c] {
        add(c, C().yes, std::uint8_t{1});
        add(c, C().no, std::uint8_t{0});
    };
    switch (rowId) {
        case 1:
        case 2: {
            // The engine build offers the sound levels after the octaves and no density or
            // min/max; the image types (30, 31) and in the engine also 32 are never offered.
            static const std::vector<std::int32_t> kOctaves{19, 20, 21};
            static const std::vector<std::int32_t> kInteractive{23, 1, 4, 2, 13, 14, 12, 10, 3, 28, 6, 7, 9,
                                                                29, 24, 15, 11, 19, 16, 17, 33, 22, 27, 25, 34, 35};
            static const std::vector<std::int32_t> kEngine{23, 1, 4, 2, 13, 14, 12, 10, 3, 28, 6, 7, 9, 29,
                                                           24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25, 30, 31};
            const bool engine = engine_build();
            const std::vector<std::int32_t>& all = octaveMode ? kOctaves : engine ? kEngine : kInteractive;
            for (std::int32_t code : all) {
                if (code == 30 || code == 31 || (engine && code == 32)) continue;
                if (rowId == 2 && (k2210::is_wrapper_type(code) || !d.WrapperAllows(code))) continue;
                add(c, type_name(code), code);
            }
            return c;
        }
        case 3:
            for (std::uint32_t s : {3600u, 10800u, 21600u}) add(c, format_seconds_hm(static_cast<int>(s)), s);
            add_user(c);
            return c;
        case 5: {
            const std::vector<std::int32_t> kinds =
                t == 12 ? std::vector<std::int32_t>{0, 6, 7, 1, 2} : std::vector<std::int32_t>{0, 6, 7, 1, 2, 5, 3, 4};
            for (std::int32_t k : kinds) {
                CString s;
                format_detect_kind_into(s, &k);
                add(c, s, k);
            }
            return c;
        }
        case 6:
            add(c, L"RMS", std::uint32_t{0});
            add(c, L"PEAK", std::uint32_t{1});
            return c;
        case 7:
        case 8:
        case 9: {
            const int n = instrument().ChannelCountFor(d);
            Definition copy = d;
            std::uint8_t* ch = copy.GetChannel(static_cast<int>(rowId) - 7);
            for (int i = 0; i < n && i < 256; ++i) {
                if (ch != nullptr) *ch = static_cast<std::uint8_t>(i);
                add(c, format_meas_param_value(static_cast<int>(rowId), copy, true), static_cast<std::uint8_t>(i));
            }
            return c;
        }
        case kAllChannelsRow:
            add(c, M().AllChannelsYes, std::uint8_t{1});
            add(c, M().AllChannelsNo, std::uint8_t{0});
            return c;
        case 11:
        case 12:
        case 13: {
            Definition probe = d;
            if (instrument().MaxIntegrationOrder(probe) >= 1) floats({1, 2, 10});
            else if (one_of(t, {7, 8, 48, 50})) floats({500});
            else if (one_of(t, {12, 13, 14, 47, 49, 51})) floats({500, 5000});
            else floats({0, 1, 2, 10});
            if (one_of(t, {1, 2, 3, 4, 7, 8, 12, 13, 14, 17, 22, 33, 47, 48, 49, 50, 51, 53, 54})) add_user(c);
            return c;
        }
        case 14: floats({0}); return c;
        case 15:
        case 16: {
            if (one_of(t, {1, 2, 3, 17, 33}))
                floats({0, 90000, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25});
            else if (one_of(t, {4, 54}) && d.IsZoom())
                floats({12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25});
            else if (one_of(t, {4, 54, 11, 22, 29}))
                floats({90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25});
            else if (one_of(t, {12, 13, 14}))
                floats({90000, 25600, 16000});
            else
                floats({25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25});
            if (!one_of(t, {4, 5, 11, 22, 29})) add_user(c);
            return c;
        }
        case 17: floats({6400, 3200, 1600, 800, 400, 200, 100, 50, 25}); return c;
        case 18: yes_no(); return c;
        case 20: floats({8192, 4096, 2048, 1024, 512, 256, 128, 64}); return c;
        case 21:
            if (d.IsSpeedControlled()) {
                for (std::uint32_t n : {1u, 2u, 4u, 8u, 16u}) add(c, dialog_numbers::format_uint(n), n);
                return c;
            }
            if (limits != nullptr) {
                for (std::int32_t i = limits->sampleCounts.count - 1; i >= 0; --i) {
                    const auto n = static_cast<std::uint32_t>(limits->sampleCounts.values[i]);
                    add(c, dialog_numbers::format_uint(n), n);
                }
                if (limits->GetTimeLimits(t) != nullptr) add_user(c);
            }
            return c;
        case 22:
            if (limits != nullptr) {
                const k2210::LimitList<std::int32_t>& list =
                    t == k2210::DataTypeOrdSpec ? limits->orderSpectrumLines : limits->lineCounts;
                for (std::int32_t i = list.count - 1; i >= 0; --i) {
                    const auto n = static_cast<std::uint32_t>(list.values[i]);
                    add(c, dialog_numbers::format_uint(n), n);
                }
            }
            return c;
        case 23:
            add(c, M().AvgTypeLinear, std::int32_t{0});
            add(c, M().AvgTypePeakHold, std::int32_t{1});
            if (octaveMode) add(c, M().AvgTypeExponential, std::int32_t{2});
            return c;
        case 24:
            add(c, M().AvgTypeLinear, std::int32_t{0});
            add(c, M().AvgTypePeakHold, std::int32_t{1});
            if (octaveMode) add(c, M().AvgTypeExponential, std::int32_t{2});
            if (!d.IsZoom()) add(c, M().AvgTypeTimeSynchro, std::int32_t{3});
            return c;
        case 25:
            add(c, M().AvgTypeLinear, std::int32_t{0});
            add(c, M().AvgTypeMaximum, std::int32_t{1});
            add(c, M().AvgTypeMinimum, std::int32_t{2});
            add(c, M().AvgTypeMedian, std::int32_t{3});
            return c;
        case 26:
            add(c, C().off, std::uint32_t{1});
            for (std::uint32_t n : {2u, 4u, 8u, 16u, 32u}) add(c, dialog_numbers::format_uint(n), n);
            add_user(c);
            return c;
        case 27:
            for (std::uint8_t p : {0, 25, 50, 75}) {
                CString s;
                s.Format(L"%d%%", p);
                add(c, s, p);
            }
            return c;
        case 29:
            for (const auto& [half, highest] : {std::pair{1, 5}, {0, 5}, {1, 10}, {0, 10}}) {
                k2210::OrdersParam o;
                o.halfOrder = static_cast<std::uint8_t>(half);
                o.highestOrder = static_cast<std::uint8_t>(highest);
                add(c, o.ToText(), o);
            }
            return c;
        case 30:
            if (limits != nullptr)
                for (std::int32_t i = 0; i < limits->highestOrders.count; ++i) {
                    const float o = limits->highestOrders.values[i];
                    CString s;
                    s.Format(L"%d", static_cast<int>(o) / 5 * 5);
                    add(c, s, o);
                }
            return c;
        case 31:
            for (float o : {0.2f, 0.25f, 1.0f / 3.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
                add(c, format_value(o, 6, true, true, false, false), o);
            return c;
        case 32: {
            const float* order = d.OrderField();
            const k2210::OrdersParam* orders = d.OrdersField();
            float base = 1.0f;
            if (order != nullptr && one_of(t, {10, 24}) && d.FollowsSpeed()) base = *order;
            else if (orders != nullptr && orders->halfOrder) base = 0.5f;
            const double* f = d.FixedFrequencyField();
            const CString word = f != nullptr && *f > 0.0 ? lower(M().Frequency) : lower(C().Speed);
            const k2210::MultiplierLimits ml{limits ? limits->revolutionsMin : 4, limits ? limits->revolutionsMax : 100000};
            for (std::int32_t m : k2210::multiplier_choices(base, ml)) {
                CString s;
                s.Format(L"%s / %d", word.GetString(), m);
                add(c, s, static_cast<std::uint32_t>(m));
            }
            CString u;
            u.Format(L"%s / %s", word.GetString(), M().user.GetString());
            add_user(c, u);
            return c;
        }
        case 33:
            add(c, M().FrespResultTypeH1, std::uint32_t{0});
            add(c, M().FrespResultTypeH2, std::uint32_t{1});
            add(c, M().FrespResultTypeH3, std::uint32_t{2});
            add(c, M().FrespResultTypePAS, std::uint32_t{3});
            return c;
        case 34:
        case 37:
            for (std::int32_t k = 0; k < (t == k2210::DataTypeOrdSpec ? 2 : 5); ++k) {
                CString s;
                format_window_type_into(s, &k);
                add(c, s, k);
            }
            return c;
        case 40:
            add(c, C().on, std::uint8_t{1});
            add(c, C().off, std::uint8_t{0});
            return c;
        case kManualEntryRow:
        case 48:
        case 55: yes_no(); return c;
        case 43:
            for (std::int32_t k = 0; k < 4; ++k) {
                CString s;
                format_octave_resolution_into(s, &k);
                add(c, s, k);
            }
            return c;
        case 44:
            for (std::int32_t k : {0, 4, 3, 2, 1, 5, 6, 7, 8}) {
                CString s;
                format_octave_range_into(s, &k);
                add(c, s, k);
            }
            return c;
        case 45:
            for (std::int32_t k = 0; k < 5; ++k) {
                CString s;
                format_frequency_weighting_into(s, &k);
                add(c, s, k);
            }
            return c;
        case 47: {
            add(c, lower(C().Speed), 0.0);
            const std::vector<double>& recent = instrument().phaseShiftFrequencies;
            for (auto it = recent.rbegin(); it != recent.rend(); ++it)
                add(c, format_value(*it * frequency_unit_factor(), 3, true, true, false, false), *it);
            add_user(c);
            return c;
        }
        case 51:
            for (std::uint16_t n = 1; n <= 10; ++n) add(c, dialog_numbers::format_uint(n * 2u), n);
            add_user(c);
            return c;
        case 52:
            add(c, M().undef, std::uint16_t{0});
            add_user(c);
            return c;
        case 53:
            add(c, k2210::mca_dlg_texts().detect, -1.0f);
            add_user(c);
            return c;
        case 54:
            add(c, k2210::mca_dlg_texts().tacho, -1.0f);
            add_user(c);
            return c;
        case 56: floats({1, 2, 10}); return c;
        case 57:
            floats({500, 5000});
            add_user(c);
            return c;
        case 60:
            add(c, M().octave, std::int32_t{2});
            add(c, M().decade, std::int32_t{10});
            return c;
        case 62: {
            floats({196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64});
            const float* fmax = d.FmaxField();
            add(c, M().byfmax, 0.0f, fmax != nullptr && *fmax > 0.0f);
            return c;
        }
        case 63:
            add(c, M().SamplingStandard, std::int32_t{0});
            add(c, M().SamplingFast, std::int32_t{1});
            return c;
        default: return c;
    }
}

void CGraphDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    if (graph_dialog_row_type(working.definition) == k2210::DataTypeRecord && rowId != 1) {
        FillRecordChoices(rowId, working.definition);
        return;
    }
    if (rowId == 28) {
        for (const k2210::Unit& u : UnitChoices()) AddSubmenuUnit(format_unit_name(u), u);
        if (manualEntry) submenu->AddItem(M().user, kTypeEntry);
        return;
    }
    for (const Choice& ch : ChoicesFor(rowId)) {
        if (ch.id == kTypeEntry) {
            submenu->AddItem(ch.text, kTypeEntry);
            continue;
        }
        submenu->AddRow(ch.text, L"", ch.id, nullptr, ch.bytes.data(), static_cast<int>(ch.bytes.size()), L"", L"", 0,
                        ch.enabled, L"", L"", {});
    }
}

void CGraphDialog::SelectCurrentInSubmenu(unsigned rowId) {
    const Definition& d = working.definition;
    if (rowId == 28 && graph_dialog_row_type(d) != k2210::DataTypeRecord && d.UnitField() != nullptr) {
        SelectSubmenuUnit(*d.UnitField());
        return;
    }
    ModalParamDlg::SelectCurrentInSubmenu(rowId);
}

bool CGraphDialog::HasDirectEdit(unsigned rowId) {
    if (graph_dialog_row_type(working.definition) == k2210::DataTypeRecord)
        return RecSettingsDlgHelper::HasDirectEdit(rowId);
    return one_of(static_cast<std::int32_t>(rowId), {19, 35, 36, 38, 39, 46, 50, 58, 59, 61});
}

int CGraphDialog::GetEditOption() {
    const unsigned rowId = GetSelectedId();
    if (graph_dialog_row_type(working.definition) == k2210::DataTypeRecord) return 1;
    if (rowId == 3) return 2;
    if (rowId == 28) return 0;
    return 1;
}

// --- applying a choice

void CGraphDialog::ApplyTypeChange(std::int32_t type, bool mainType) {
    // The unit caches follow the settings on each call.
    (void)speed_unit_factor();
    (void)frequency_unit_factor();
    Definition& d = working.definition;
    const int system = format_settings::units_type();
    d.ChangeType(type, system, mainType);
    const InputUnits inputs(d);
    k2210::ParamCheckContext context;
    context.correct = true;
    context.unitSystem = system;
    context.inputUnits = inputs.pointers;
    context.currentInputs = instrument().DcInputInMa();
    d.CheckAgainstLimits(&context, limits);
}

void CGraphDialog::KeepChannelsDistinct(unsigned rowId) {
    Definition& d = working.definition;
    std::uint8_t* channels[3] = {d.Channel1Field(), d.Channel2Field(), d.Channel3Field()};
    const int x = static_cast<int>(rowId) - 7;
    if (x < 0 || x > 2 || channels[x] == nullptr) return;
    std::uint8_t* X = channels[x];
    std::uint8_t* Y = channels[(x + 1) % 3];
    std::uint8_t* Z = channels[(x + 2) % 3];
    auto lowest_other = [](std::initializer_list<const std::uint8_t*> taken) {
        for (std::uint8_t n = 0;; ++n) {
            bool used = false;
            for (const std::uint8_t* p : taken) used = used || (p != nullptr && *p == n);
            if (!used || n == 255) return n;
        }
    };
    if (Y != nullptr && *Y == *X) *Y = lowest_other({X});
    if (Z != nullptr && (*Z == *X || (Y != nullptr && *Z == *Y))) *Z = lowest_other({X, Y});
}

void CGraphDialog::AdjustResolution(unsigned rowId) {
    Definition& d = working.definition;
    std::uint32_t* resolution = d.ResolutionField();
    if (resolution == nullptr) return;
    if (rowId == 29) {
        if (const k2210::OrdersParam* o = d.OrdersField()) *resolution = o->halfOrder ? 8 : 4;
        return;
    }
    if (rowId == 31 || rowId == 47) {
        if (const float* order = d.OrderField()) {
            const int m = limits != nullptr ? k2210::find_integer_multiplier(*order, limits->revolutionsMin,
                                                                             limits->revolutionsMax)
                                            : k2210::find_integer_multiplier(*order);
            if (m > 0) *resolution = static_cast<std::uint32_t>(m);
        }
    }
}

void CGraphDialog::CouplingsAfterChoice(unsigned rowId, float fsBefore) {
    Definition& d = working.definition;
    const std::int32_t t = graph_dialog_row_type(d);
    if (rowId >= 7 && rowId <= 9) KeepChannelsDistinct(rowId);
    if (t == k2210::DataTypeOrdSpec) {
        std::uint32_t* lines = d.LinesField();
        float* highest = d.OrdersMaxField();
        if (lines != nullptr && highest != nullptr && *highest * 4.0f > static_cast<float>(*lines)) {
            if (rowId == 30) *lines = static_cast<std::uint32_t>(*highest * 4.0f);
            else *highest = static_cast<float>(*lines) * 0.25f;
        }
    }
    if (rowId == 40) {
        k2210::ParamCheckContext empty;
        empty.correct = true;
        d.CheckAgainstLimits(&empty, limits);
    }
    float* fs = d.FsField();
    float* fmax = d.FmaxField();
    if (rowId == 62 && fs != nullptr && fmax != nullptr && *fs > 0.0f && *fmax > 0.0f) {
        std::size_t n = 0;
        const k2210::FreqRangeRow* table = k2210::freq_range_table(&n);
        for (std::size_t i = 0; i < n; ++i) {
            if (static_cast<float>(table[i].fs) >= *fs) {
                *fmax = std::min(*fmax, table[i].fmax);
                break;
            }
        }
    }
    if (rowId == 15 && fs != nullptr && fmax != nullptr) {
        if (*fs == 0.0f) {
            if (*fmax == 0.0f) *fs = fsBefore;
        } else if (*fmax > 0.0f) {
            if (t == k2210::DataTypeStat || *fs < static_cast<float>(k2210::fmax_to_fs(*fmax))) *fs = 0.0f;
        }
    }
    AdjustResolution(rowId);
}

void CGraphDialog::ApplySubmenuChoice() {
    if (!submenu) return;
    const unsigned rowId = GetSelectedId();
    Definition& d = working.definition;
    if (rowId == 1 || rowId == 2) {
        const MyListBoxCell* chosen = submenu->Row(submenu->GetSelectedIndex());
        if (chosen == nullptr || chosen->data.size() < sizeof(std::int32_t)) return;
        std::int32_t type = 0;
        std::memcpy(&type, chosen->data.data(), sizeof(type));
        ApplyTypeChange(type, rowId == 1);
    } else if (graph_dialog_row_type(d) == k2210::DataTypeRecord) {
        SyncSubmenuData();
        Commit();
        return;
    } else {
        const float fsBefore = static_cast<float>(d.GetFs());
        SyncSubmenuData();
        CouplingsAfterChoice(rowId, fsBefore);
    }
    if (!manual_entry_type(d.type)) {
        manualEntry = false;
    } else if (manualEntry) {
        d.subtype = k2210::kSubtypeManualEntry;
        Commit();
        return;
    }
    if (d.subtype == k2210::kSubtypeManualEntry) d.subtype = 0;
    Commit();
}

bool CGraphDialog::Commit() {
    auto conditions = instrument_conditions(octaveMode);
    // An owner that hides the type row fixes the type: its set has no type parameter to refuse it.
    if (hideTypeRow) conditions->type_fixed = 1;
    conditions->hide_channels = hideChannelRows;
    std::vector<CString> problems;
    if (working.definition.CheckParamsInPlace(*conditions, &problems)) {
        record = working;
        return true;
    }
    message_box(k2210::messages_texts().Error, problems.empty() ? CString() : problems.front());
    return false;
}

// --- typed values

void CGraphDialog::RememberFixedFrequency(double hertz) {
    if (!(hertz > 0.0) || !std::isfinite(hertz)) return;
    std::vector<double>& list = instrument().phaseShiftFrequencies;
    list.erase(std::remove(list.begin(), list.end(), hertz), list.end());
    while (list.size() >= Instrument::kPhaseShiftCapacity) list.erase(list.begin());
    list.push_back(hertz);
    app_settings().SavePhaseShiftFrequencies();
}

// The parameter set accepts any motor value; the limits table holds the instrument's range
// (500 rotor bars at most), so a typed motor value outside it is refused here with the limit.
bool CGraphDialog::WithinMotorLimits(unsigned rowId) {
    if (limits == nullptr || rowId < 51 || rowId > 54) return true;
    Definition& d = working.definition;
    std::vector<k2210::ParamIssue> issues;
    k2210::ParamCheckContext context;
    context.issues = &issues;
    const bool ok = rowId == 51   ? limits->CheckCode51(context, d.McsaWordAField(), nullptr)
                    : rowId == 52 ? limits->CheckCode52(context, d.McsaWordBField(), nullptr)
                    : rowId == 53 ? limits->CheckCode53(context, d.McsaValueField(), nullptr)
                                  : limits->CheckCode54(context, d.McsaFloatBField(), nullptr);
    if (ok) return true;
    message_box(k2210::messages_texts().Error,
                issues.empty() ? CString() : format_meas_param_problem(issues.front(), d, limits));
    return false;
}

bool CGraphDialog::ApplyRecordText(const CString& text, unsigned rowId) {
    Definition& d = working.definition;
    k2210::RecordParams scratch = d.params.record;
    float* target = rowId == kRecTimeRow    ? &scratch.tacho.recordLength
                    : rowId == kRecLevelRow ? &scratch.tacho.trigLevel
                    : rowId == kRecPretrigRow ? &scratch.tacho.pretrigger
                                              : nullptr;
    if (target == nullptr) return false;
    const CString errorCaption = k2210::messages_texts().RecordError;
    double v = 0.0;
    if (!read_plain(text, v) || !store_float(target, v)) {
        CString caption;
        GetEditCaption(caption);
        CString message;
        message.Format(L"%s: %s", caption.GetString(), k2210::messages_texts().InvalidValue.GetString());
        message_box(errorCaption, message);
        return false;
    }
    // The recording is judged by what the first board can record.
    auto conditions = instrument_conditions(octaveMode);
    std::vector<CString> problems;
    if (!k2210::check_recording_setup_params(scratch, *conditions, false, &problems)) {
        message_box_lines(errorCaption, problems);
        return false;
    }
    d.params.record = scratch;
    record = working;
    return true;
}

void CGraphDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    Definition& d = working.definition;
    if (graph_dialog_row_type(d) == k2210::DataTypeRecord) {
        ApplyRecordText(text, rowId);
        return;
    }
    const double ff = frequency_unit_factor();
    const double sf = speed_unit_factor();
    double v = 0.0;
    long long n = 0;
    bool changed = true;
    switch (rowId) {
        case 3: {
            const int seconds = parse_seconds_hms(text);
            if (seconds > 0) d.duration = static_cast<std::uint32_t>(seconds);
            else changed = false;
            break;
        }
        case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 19: case 56: case 57: {
            float* field = rowId == 11   ? d.FminField()
                           : rowId == 12 ? d.VornFminField()
                           : rowId == 13 ? d.DemodFilterField()
                           : rowId == 14 ? d.EnvAuxField()
                           : rowId == 15 ? d.FmaxField()
                           : rowId == 16 ? d.DemodFloat2Field()
                           : rowId == 17 ? d.DemodSpecFloatField()
                           : rowId == 19 ? d.ZoomCentreField()
                           : rowId == 56 ? d.VelFminField()
                                         : d.PeltoAccFminField();
            changed = read_plain(text, v) && store_float(field, v / ff);
            break;
        }
        case 47:
            if (double* f = d.FixedFrequencyField(); f != nullptr && read_plain(text, v)) *f = v / ff;
            else changed = false;
            break;
        case 21:
            if (std::uint32_t* s = d.SamplesField(); s != nullptr && read_plain(text, v))
                *s = static_cast<std::uint32_t>(std::clamp(v, 0.0, 2147483647.0));
            else changed = false;
            break;
        case 26:
            if (std::uint32_t* a = d.NumAvgField(); a != nullptr && read_plain(text, v))
                *a = static_cast<std::uint32_t>(std::clamp(std::trunc(v), 1.0, 2147483647.0));
            else changed = false;
            break;
        case 28:
            if (k2210::Unit* u = d.UnitField()) u->SetUser(text.GetString());
            else changed = false;
            break;
        case 31: case 58: case 59: {
            float* field = rowId == 31 ? d.OrderField() : rowId == 58 ? d.VelLimitsMultiplierField()
                                                                      : d.PeltoAccMultiplierField();
            changed = read_stream(text, v) && store_float(field, v);
            break;
        }
        case 32:
            if (std::uint32_t* r = d.ResolutionField();
                r != nullptr && read_stream_int(text, n) && n >= 0 && n <= 0xFFFFFFFFLL)
                *r = static_cast<std::uint32_t>(n);
            else changed = false;
            break;
        case 61:
            if (read_stream_int(text, n) && n >= 0 && n <= 0xFFFFFFFFLL) d.bands_per_interval = static_cast<std::uint32_t>(n);
            else changed = false;
            break;
        case 35: case 36: case 38: case 39: {
            k2210::WindowParam* w = rowId < 38 ? d.TriggerField() : d.SecondTriggerField();
            if (w != nullptr && read_scan_int(text, n)) (rowId == 35 || rowId == 38 ? w->shift_ms : w->length_ms) = static_cast<float>(n);
            else changed = false;
            break;
        }
        case 46: {
            std::uint32_t* time = d.LeqTimeField();
            if (time == nullptr || !read_plain(text, v)) {
                changed = false;
                break;
            }
            if (v > 99999.0) {
                // The time parameter takes 1 to 99999: a larger time is clamped to the
                // largest one the definition's own check accepts, so the stored
                // definition stays valid when it is checked again at the start.
                const CString caption = k2210::label_with_unit(M().EqLevelTime, k2210::runup_globals_time_units_texts().seconds);
                show_must_be_less_box(caption, text, L"100000");
                *time = 99999;
            } else {
                *time = static_cast<std::uint32_t>(std::max(1.0, std::trunc(v)));
            }
            break;
        }
        case 51:
        case 52: {
            std::uint16_t* word = rowId == 51 ? d.McsaWordAField() : d.McsaWordBField();
            try {
                const short s = rowId == 51 ? dialog_numbers::parse_half_short(text) : dialog_numbers::parse_plain_short(text);
                if (word != nullptr && s >= 0) *word = static_cast<std::uint16_t>(s);
                else changed = false;
            } catch (...) {
                changed = false;
            }
            break;
        }
        case 53:
            changed = read_stream(text, v) && store_float(d.McsaValueField(), v / ff);
            break;
        case 54:
            changed = read_stream(text, v) && store_float(d.McsaFloatBField(), v / sf);
            break;
        default: return;
    }
    if (!changed) {
        // An unreadable or non-finite text changes nothing and says so.
        CString caption;
        GetEditCaption(caption);
        show_invalid_value_box(caption, text);
        return;
    }
    if (!WithinMotorLimits(rowId)) return;
    AdjustResolution(rowId);
    Commit();
    const Definition& committed = record.definition;
    if (committed.HasFixedFrequency())
        if (const double* f = committed.FixedFrequencyField(); f != nullptr && *f > 0.0) RememberFixedFrequency(*f);
}
