#include "gui/dialogs/ac_point_dialog.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "core/units/angle_wrap.h"
#include "gui/framework/helper_window.h"
#include "gui/framework/ui_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "gui/graphs/sensor_helper_window.h"
#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "platform/format/channel_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/sensor_text.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/numeric/unit_scaling.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_edit.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/sensor_name_choices.h"
#include "services/ui/window_ops.h"

namespace {

BearingSearchRunner& bearing_search() {
    static BearingSearchRunner runner;
    return runner;
}

const k2210::SensorDlgTexts& S() { return k2210::sensor_dlg_texts(); }
const k2210::MeasDlgTexts& M() { return k2210::meas_dlg_texts(); }

// The box of a file error: its first line as caption, the others as text.
void show_file_error(const utils::UtilsError& e) {
    const auto& lines = e.Lines();
    if (lines.empty()) return;
    message_box_lines(lines.front(), std::vector<CString>(lines.begin() + 1, lines.end()));
}

// The leading decimal number of a typed text (white space and a sign first,
// a fraction and an exponent accepted); no number or no finite one gives 0.
double leading_number(const CString& text) {
    const wchar_t* s = text.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const double v = std::wcstod(s, &end);
    if (end == s || errno == ERANGE || !std::isfinite(v)) return 0.0;
    // wcstod also reads "inf", "nan" and hexadecimal numbers: only decimal digits count.
    for (const wchar_t* p = s; p < end; ++p)
        if (*p == L'x' || *p == L'X' || *p == L'n' || *p == L'N' || *p == L'i' || *p == L'I') return 0.0;
    return v;
}

// The leading decimal integer; no digits give 0, beyond 32 bits the nearest limit.
long long leading_integer(const CString& text) {
    const wchar_t* s = text.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    long long v = std::wcstoll(s, &end, 10);
    if (end == s) return 0;
    return std::clamp<long long>(v, INT32_MIN, INT32_MAX);
}

// UTF-8 of the text cut to fit `size` bytes with the terminator, never inside a character.
std::string utf8_fitting(const CString& text, std::size_t size) {
    std::string s = host::to_utf8(text.GetString());
    if (s.size() < size) return s;
    std::size_t n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

std::string name_of(const k2210::Sensor& s) { return std::string(s.name, strnlen(s.name, sizeof s.name)); }

k2210::SensorView view_of(const k2210::Sensor& s) {
    k2210::SensorView v;
    v.FromSensor(s);
    return v;
}

CString digits(int value) {
    CString t;
    t.Format(L"%d", value);
    return t;
}

CString four_digits(double x) { return format_value(x, 4, true, true, false, false); }

// The units the unit row offers, in order.
const k2210::Unit kUnits[] = {k2210::units::G,   k2210::units::MPerS2, k2210::units::MmPerS, k2210::units::MPerS,
                              k2210::units::Ips, k2210::units::Um,     k2210::units::Mm,     k2210::units::Mil,
                              k2210::units::N,   k2210::units::Pa,     k2210::units::MA,     k2210::units::A,
                              k2210::units::MV,  k2210::units::V};

// Millivolts in one of the unit; 0 for a unit that is no voltage.
double millivolts_per_unit(const k2210::Unit& unit) {
    if (unit.GetQuantity() != k2210::QuantityVoltage) return 0.0;
    try {
        return UnitConversion(unit, k2210::units::MV, false).Apply(1.0);
    } catch (const utils::UtilsError&) {
        return 0.0;
    }
}

// The state lists of the channel table and of the dialog hold the same states by row id.
std::vector<int> keys_of(const RowStateList& states) {
    std::vector<int> keys(static_cast<std::size_t>(std::max(states.Count(), channel_keys::kCount)), 0);
    for (int i = 0; i < states.Count(); ++i) keys[static_cast<std::size_t>(i)] = states.Get(i);
    return keys;
}

RowStateList states_of(const std::vector<int>& keys) {
    RowStateList states;
    states.Resize(AcPointDialog::kStateRows);
    for (int i = 0; i < states.Count() && i < static_cast<int>(keys.size()); ++i)
        states.Set(i, keys[static_cast<std::size_t>(i)]);
    return states;
}

}  // namespace

void set_bearing_search(BearingSearchRunner runner) { bearing_search() = std::move(runner); }

bool bearing_search_installed() { return static_cast<bool>(bearing_search()); }

void RecentBearings::Add(const k2210::BearingData& record) {
    const auto found = std::find(list_.begin(), list_.end(), record);
    if (found != list_.end()) {
        const k2210::BearingData moved = *found;
        list_.erase(found);
        list_.push_back(moved);
        return;
    }
    while (list_.size() >= Instrument::kRecentBearingsCapacity) list_.erase(list_.begin());
    list_.push_back(record);
}

// --- set-up

AcPointDialog::AcPointDialog() = default;

AcPointDialog::AcPointDialog(std::wstring pictureFolder) : pictureFolder_(std::move(pictureFolder)) {}

AcPointDialog::~AcPointDialog() = default;

void AcPointDialog::SetSensor(const k2210::Sensor& sensor) {
    sensor_ = sensor;
    multi_ = sensorGroup_ = true;
    bearingGroup_ = isoGroup_ = false;
    Prepare();
}

void AcPointDialog::SetPoint(const k2210::Sensor& sensor, const k2210::BearingGeometry& bearing,
                             const MachineSettings& iso) {
    sensor_ = sensor;
    bearing_ = bearing;
    iso_ = iso;
    multi_ = false;
    sensorGroup_ = bearingGroup_ = isoGroup_ = true;
    Prepare();
}

void AcPointDialog::SetBearing(const k2210::BearingGeometry& bearing) {
    bearing_ = bearing;
    multi_ = bearingGroup_ = true;
    sensorGroup_ = isoGroup_ = false;
    Prepare();
}

void AcPointDialog::SetIso(const MachineSettings& iso) {
    iso_ = iso;
    multi_ = isoGroup_ = true;
    sensorGroup_ = bearingGroup_ = false;
    Prepare();
}

void AcPointDialog::Prepare() {
    picture_ = pictureFolder_.empty() ? std::make_unique<SensorHelperWindow>()
                                      : std::make_unique<SensorHelperWindow>(pictureFolder_);
    picture_->Create();
    help_ = std::make_unique<HelperWindow>();
    help_->Show();
    if (help_->GetSafeHwnd()) help_->ShowWindow(SW_HIDE);
    lengthFactor_ = 1.0;
    if (instrument_globals().unitsType == k2210::SystemImperial)
        lengthFactor_ = UnitConversion(k2210::units::In, k2210::units::Mm, true).Apply(1.0);
    inverseLengthFactor_ = 1.0 / lengthFactor_;
    try {
        utils::read_sensors_list(sensorList_);
    } catch (const utils::UtilsError& e) {
        sensorList_.views.clear();
        show_file_error(e);
    }
}

// --- rows

template <class T>
MyListBoxCell* AcPointDialog::AddBound(const CString& caption, const CString& value, unsigned id, T* field) {
    return AddRow(caption, FormatValue(value, id), id, field, field, static_cast<int>(sizeof(T)), L"", L"", 0, true, L"",
                  L"", {});
}

CString AcPointDialog::NameText() const {
    const std::string name = name_of(sensor_);
    if (name.empty()) return M().undef;
    CString text(host::from_utf8(name));
    CString suffix;
    switch (sensor_.part) {
        case k2210::PartA: suffix = L"A"; break;
        case k2210::PartB: suffix = L"B"; break;
        case k2210::PartX: suffix = L"X"; break;
        case k2210::PartY: suffix = L"Y"; break;
        case k2210::PartZ: suffix = L"Z"; break;
        default: break;
    }
    if (sensor_.part >= k2210::PartX && sensor_.part <= k2210::PartZ) {
        CString lowered = text;
        lowered.MakeLower();
        if (lowered.Find(L"triax") < 0) suffix = L"triax " + suffix;
    }
    if (!suffix.IsEmpty()) text += L" " + suffix;
    return text;
}

void AcPointDialog::BuildRows() {
    // The list marks an entered row changed before it rebuilds the rows.
    if (refusedRow_.first >= 0 && stateList) stateList->Set(refusedRow_.first, refusedRow_.second);
    refusedRow_ = {-1, 0};
    if (sensorGroup_) BuildSensorRows();
    if (isoGroup_) BuildIsoRows();
    if (bearingGroup_) BuildBearingRows();
}

void AcPointDialog::BuildSensorRows() {
    const k2210::SensorDlgTexts& s = S();
    const std::int32_t kind = sensor_.sourceType;
    AddBound(s.Type, kind == k2210::SourceWired ? s.wired : kind == k2210::SourceWireless ? s.wireless : CString(L"???"),
             kKindRow, &sensor_.sourceType);
    if (stateList == nullptr || !Mixed(kKindRow)) {
        if (kind == k2210::SourceWired) {
            AddBound(s.Icp, sensor_.icp != 0 ? k2210::common_texts().on : k2210::common_texts().off, kIcpRow,
                     &sensor_.icp);
            const CString unitName = format_unit_name(sensor_.unit);
            CString caption;
            caption.Format(L"%s [mV / %s]", s.Sensitivity.GetString(),
                           Mixed(kUnitRow) ? L"-" : unitName.GetString());
            AddBound(caption, format_value_5(&sensor_.sensitivity), kSensitivityRow, &sensor_.sensitivity);
            MyListBoxCell* unit = AddBound(s.Unit, unitName, kUnitRow, &sensor_.unit);
            if (unit != nullptr && sensor_.unit.IsUser()) unit->rightText = M().user;
        } else if (kind == k2210::SourceWireless) {
            LoadSerials();
            AddBound(s.SerialNumber, sensor_.sourceSn == 0 ? M().undef : digits(sensor_.sourceSn), kSerialRow,
                     &sensor_.sourceSn);
            AddBound(s.Axis, CString(k2210::sensor_axis_letter(sensor_.sourceChannel)), kAxisRow,
                     &sensor_.sourceChannel);
        }
    }
    MyListBoxCell* name = AddBound(s.Name_, NameText(), kNameRow, &sensor_.name);
    if (name != nullptr && sensor_name_is_linearized(sensor_.name)) name->rightText = s.linearized;
    if (!multi_ && kind != k2210::SourceWireless) {
        CString position = format_angle(sensor_.angle);
        if (!k2210::is_valid_angle(sensor_.angle)) position = s.PositionUndef;
        AddBound(s.Position, position, kPositionRow, &sensor_.angle);
        if (sensor_.unit.IsGapUnit()) {
            const std::uint8_t gap = sensor_.gapChannel;
            AddBound(s.DcGapChannel, gap == 255 ? s.DcGapChannelUndef : format_channel_number(&gap, 1), kGapChannelRow,
                     &sensor_.gapChannel);
        }
    }
}

void AcPointDialog::BuildIsoRows() {
    const k2210::IsoSettingsDlgTexts& t = k2210::iso_settings_dlg_texts();
    const std::uint8_t group = iso_.flagA;
    AddBound(t.IsoMachineGroup, group == 0 ? t.GroupUndef : group <= 4 ? digits(group) : CString(L"???"), kIsoGroupRow,
             &iso_.flagA);
    if (group >= 1 && group <= 4) {
        const std::uint8_t f = iso_.flagB;
        AddBound(t.IsoMachineFoundation,
                 f == 0 ? t.FoundationRigid : f == 1 ? t.FoundationFlexible : CString(L"???"), kIsoFoundationRow,
                 &iso_.flagB);
    }
}

void AcPointDialog::BuildBearingRows() {
    const k2210::BearingSettingsDlgTexts& t = k2210::bearing_settings_dlg_texts();
    bearingState_ = bearing_.GetState();
    const CString value = bearingState_ == k2210::BearingNone        ? M().undef
                          : bearingState_ == k2210::BearingByGeometry ? M().user
                                                                     : CString(bearing_.data.type);
    AddBound(t.Bearing, value, kBearingRow, &bearingState_);
    if (bearingState_ == k2210::BearingNone) return;
    AddBound(t.BearingRotationRace, bearing_.rotOut == 1 ? t.RotationRaceOut : t.RotationRaceIn, kRaceRow,
             &bearing_.rotOut);
    if (bearingState_ != k2210::BearingByGeometry) return;
    k2210::BearingData& d = bearing_.data;
    AddBound(t.NB, four_digits(d.Nb), kBallCountRow, &d.Nb);
    AddBound(t.BD, four_digits(d.Bd * inverseLengthFactor_), kBallDiameterRow, &d.Bd);
    AddBound(t.PD, four_digits(d.Pd * inverseLengthFactor_), kPitchDiameterRow, &d.Pd);
    CString angle;
    angle.Format(L"%s [°]", t.FI.GetString());
    AddBound(angle, format_phase(d.Ca), kContactAngleRow, &d.Ca);
}

// --- choices

void AcPointDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const k2210::SensorDlgTexts& s = S();
    const k2210::MeasDlgTexts& m = M();
    switch (rowId) {
        case kKindRow:
            AddSubmenuValue(s.wired, std::int32_t{k2210::SourceWired});
            AddSubmenuValue(s.wireless, std::int32_t{k2210::SourceWireless});
            return;
        case kIcpRow:
            AddSubmenuValue(k2210::common_texts().on, std::uint8_t{1});
            AddSubmenuValue(k2210::common_texts().off, std::uint8_t{0});
            return;
        case kSensitivityRow:
            for (float v : {1.0f, 10.0f, 100.0f}) AddSubmenuValue(format_value_5(&v), v);
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kUnitRow:
            for (const k2210::Unit& u : kUnits) AddSubmenuUnit(format_unit_name(u), u);
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kSerialRow:
            if (serials_.empty()) return;  // the number entry opens
            for (std::uint32_t n : serials_) AddSubmenuValue(digits(static_cast<int>(n)), static_cast<std::int32_t>(n));
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kAxisRow:
            for (std::int32_t a : {0, 1, 2}) AddSubmenuValue(CString(k2210::sensor_axis_letter(a)), a);
            return;
        case kNameRow:
            for (const SensorNameChoice& c : fill_sensor_name_choices(view_of(sensor_), sensorList_)) {
                const CString caption = c.id == 0 && c.value.size() <= 1 ? m.undef : c.caption;
                submenu->AddRow(caption, L"", static_cast<unsigned>(c.id), nullptr,
                                c.value.empty() ? nullptr : c.value.data(), static_cast<int>(c.value.size()), L"", L"",
                                0, true, L"", L"", {});
            }
            return;
        case kPositionRow:
            AddSubmenuValue(s.PositionUndef, FLT_MAX);
            for (float a : {0.0f, 45.0f, 90.0f, 180.0f, -90.0f, -45.0f}) AddSubmenuValue(format_angle(a), a);
            submenu->AddItem(m.user, kTypeEntry);
            return;
        case kGapChannelRow:
            AddSubmenuValue(s.DcGapChannelUndef, std::uint8_t{255});
            for (int c = 0; c < std::clamp(instrument().dcChannelsPerBoard, 0, 254); ++c) {
                const auto ch = static_cast<std::uint8_t>(c);
                AddSubmenuValue(format_channel_number(&ch, 1), ch);
            }
            return;
        case kIsoGroupRow: {
            const k2210::IsoSettingsDlgTexts& t = k2210::iso_settings_dlg_texts();
            AddSubmenuValue(t.GroupUndef, std::uint8_t{0});
            for (std::uint8_t g = 1; g <= 4; ++g) AddSubmenuValue(digits(g), g);
            return;
        }
        case kIsoFoundationRow: {
            const k2210::IsoSettingsDlgTexts& t = k2210::iso_settings_dlg_texts();
            AddSubmenuValue(t.FoundationRigid, std::uint8_t{0});
            AddSubmenuValue(t.FoundationFlexible, std::uint8_t{1});
            return;
        }
        case kBearingRow: {
            AddSubmenuValue(k2210::bearing_settings_dlg_texts().BearingTypeDatabase, kBearingDatabase);
            AddSubmenuValue(m.user, kBearingUser);
            AddSubmenuValue(m.undef, kBearingNone);
            const std::vector<k2210::BearingData>& recent = instrument().recentBearings;
            for (std::size_t i = recent.size(); i-- > 0;)
                AddSubmenuValue(CString(recent[i].type), static_cast<std::int32_t>(kBearingRecent + i));
            return;
        }
        case kRaceRow: {
            const k2210::BearingSettingsDlgTexts& t = k2210::bearing_settings_dlg_texts();
            AddSubmenuValue(t.RotationRaceIn, std::uint8_t{0});
            AddSubmenuValue(t.RotationRaceOut, std::uint8_t{1});
            return;
        }
        default: return;  // 96 to 99: the number entry opens
    }
}

void AcPointDialog::SelectCurrentInSubmenu(unsigned rowId) {
    if (rowId == kUnitRow) {
        SelectSubmenuUnit(sensor_.unit);
        return;
    }
    ModalParamDlg::SelectCurrentInSubmenu(rowId);
}

void AcPointDialog::ApplySubmenuChoice() {
    if (!submenu) return;
    const unsigned rowId = GetCellId(currentRow);
    const unsigned choice = submenu->GetSelectedId();
    const unsigned char* data = submenu->GetSelectedData();
    const int length = submenu->GetSelectedDataLength();
    if (rowId == kBearingRow) {
        std::int32_t code = kBearingNone;
        if (data == nullptr || length != static_cast<int>(sizeof code)) return;
        std::memcpy(&code, data, sizeof code);
        RecentBearings recent(instrument().recentBearings);
        if (code == kBearingDatabase) {
            k2210::BearingGeometry found = bearing_;
            if (bearing_search() && bearing_search()(found)) {
                bearing_ = found;
                // An empty entry or a name not in the database finds no bearing: nothing to recall.
                if (bearing_.GetState() == k2210::BearingByType) recent.Add(bearing_.data);
            } else {
                noChange = true;
            }
        } else if (code == kBearingUser) {
            bearing_.source = k2210::BearingByGeometry;
            bearing_.data = k2210::BearingData::Default();
        } else if (code == kBearingNone) {
            bearing_.SetNone();
        } else {
            const auto i = static_cast<std::size_t>(code - kBearingRecent);
            if (code < kBearingRecent || i >= instrument().recentBearings.size()) return;
            const k2210::BearingData taken = instrument().recentBearings[i];
            bearing_.SetFromData(&taken);
            recent.Add(taken);
        }
        return;
    }
    if (rowId == kNameRow) {
        if (choice == kNameSave) {
            SaveNamedSensor();
            noChange = true;
            return;
        }
        if (choice == kNameDelete) {
            DeleteNamedSensor();
            noChange = true;
            return;
        }
        if (data == nullptr || length <= 0) return;
        const std::string name(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data),
                                                                            static_cast<std::size_t>(length)));
        sensor_.SetName(name.c_str());
        const auto found = sensorList_.views.find(name);
        if (!name.empty() && found != sensorList_.views.end()) {
            sensor_.FromView(found->second);
            if (stateList) stateList->MarkAllChanged();
        }
        return;
    }
    SyncSubmenuData();
    if (rowId == kUnitRow) {
        const double mv = millivolts_per_unit(sensor_.unit);
        if (mv > 0.0 && std::isfinite(mv)) sensor_.sensitivity = static_cast<float>(mv);
    }
}

// --- typed values

bool AcPointDialog::HasDirectEdit(unsigned rowId) {
    if (rowId == kSerialRow || rowId == kNameRow) return true;
    return rowId >= kBallCountRow && rowId <= kContactAngleRow && bearing_.GetState() == k2210::BearingByGeometry;
}

int AcPointDialog::GetEditOption() {
    const unsigned rowId = GetCellId(currentRow);
    return rowId == kUnitRow || rowId == kNameRow ? 0 : 1;
}

void AcPointDialog::GetEditText(CString& out) {
    if (GetCellId(currentRow) == kUnitRow) {
        out = sensor_.unit.IsUser() ? sensor_.unit.ToCString() : CString();
        return;
    }
    ModalParamDlg::GetEditText(out);
}

void AcPointDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    switch (rowId) {
        case kUnitRow: sensor_.unit.SetUser(text.GetString()); return;
        case kSerialRow: {
            if (!sensor_.IsWireless()) return;
            const auto n = static_cast<std::int32_t>(leading_integer(text));
            sensor_.sourceSn = n;
            if (n != 0) AddSerial(static_cast<std::uint32_t>(n));
            return;
        }
        case kNameRow:
            sensor_.SetName(utf8_fitting(text, k2210::kSensorNameSize).c_str());
            AskToLoadStored();
            return;
        case kSensitivityRow: {
            const double v = leading_number(text);
            if (v == 0.0 || std::fabs(v) > FLT_MAX) {
                show_invalid_value_box(S().Sensitivity, L"0");
                // The row keeps its state: a refused value is not copied to the other channels.
                noChange = true;
                if (stateList) refusedRow_ = {static_cast<int>(rowId), stateList->Get(static_cast<int>(rowId))};
                return;
            }
            sensor_.sensitivity = static_cast<float>(v);
            return;
        }
        case kPositionRow:
            sensor_.angle = static_cast<float>(wrap_phase_deg(leading_number(text)));
            return;
        case kBallCountRow: bearing_.data.Nb = static_cast<double>(std::llabs(leading_integer(text))); return;
        case kBallDiameterRow:
        case kPitchDiameterRow: {
            // A huge number times the length factor may leave the doubles: the value stays.
            const double mm = std::fabs(leading_number(text)) * lengthFactor_;
            if (std::isfinite(mm)) (rowId == kBallDiameterRow ? bearing_.data.Bd : bearing_.data.Pd) = mm;
            return;
        }
        case kContactAngleRow: bearing_.data.Ca = k2210::normalize_angle_180(leading_number(text)); return;
        default: return;
    }
}

// --- stored sensors

void AcPointDialog::AskToLoadStored() {
    const auto found = sensorList_.views.find(name_of(sensor_));
    if (sensor_.name[0] == 0 || found == sensorList_.views.end() || found->second == view_of(sensor_)) return;
    CString question;
    question.Format(S().SensorAlreadyDefined.GetString(), CString(host::from_utf8(found->first)).GetString());
    if (question_box(question, S().LoadParametersQuestion) != msg_flags::kYes) return;
    sensor_.FromView(found->second);
    if (stateList) stateList->MarkAllChanged();
}

void AcPointDialog::SaveNamedSensor() {
    const std::string name = name_of(sensor_);
    if (name.empty()) return;
    const k2210::SensorView current = view_of(sensor_);
    const auto found = sensorList_.views.find(name);
    if (found != sensorList_.views.end()) {
        if (found->second == current) return;
        CString question;
        question.Format(S().SensorAlreadyDefined.GetString(), CString(host::from_utf8(name)).GetString());
        if (question_box(question, S().RewriteParametersQuestion) == msg_flags::kNo) return;
    }
    sensorList_.views[name] = current;
    save_sensor_list_reporting(sensorList_);
}

void AcPointDialog::DeleteNamedSensor() {
    if (sensorList_.views.erase(name_of(sensor_)) == 0) return;
    save_sensor_list_reporting(sensorList_);
}

// --- known serials

void AcPointDialog::LoadSerials() {
    if (serialsLoaded_) return;
    serialsLoaded_ = true;
    k2210::SerialList list;
    try {
        utils::read_nodra_common_params(list);
    } catch (const utils::UtilsError& e) {
        show_file_error(e);
        return;
    }
    serials_ = list.serials;
    // An unreadable entry reads as 0, which is no serial number.
    serials_.erase(std::remove(serials_.begin(), serials_.end(), 0u), serials_.end());
    std::sort(serials_.begin(), serials_.end());
    serials_.erase(std::unique(serials_.begin(), serials_.end()), serials_.end());
}

void AcPointDialog::AddSerial(std::uint32_t serial) {
    LoadSerials();
    const auto at = std::lower_bound(serials_.begin(), serials_.end(), serial);
    if (at != serials_.end() && *at == serial) return;
    serials_.insert(at, serial);
    SaveSerials();
}

// Written at once, so that the list survives Cancel; an emptied list is written too.
void AcPointDialog::SaveSerials() {
    k2210::SerialList list;
    list.serials = serials_;
    try {
        utils::write_nodra_common_params(list);
    } catch (const utils::UtilsError& e) {
        show_file_error(e);
    }
}

bool AcPointDialog::SelectedIsStoredSerial() const {
    if (!submenu || GetCellId(currentRow) != kSerialRow || submenu->GetSelectedId() == kTypeEntry) return false;
    return submenu->GetSelectedDataLength() == static_cast<int>(sizeof(std::int32_t));
}

void AcPointDialog::OnSubmenuSelectionChanged() {
    if (GetCellId(currentRow) == kSerialRow) SetDeleteKey(SelectedIsStoredSerial());
}

void AcPointDialog::OnSubmenuKey6() {
    if (!SelectedIsStoredSerial()) return;
    std::int32_t chosen = 0;
    std::memcpy(&chosen, submenu->GetSelectedData(), sizeof chosen);
    const auto at = std::find(serials_.begin(), serials_.end(), static_cast<std::uint32_t>(chosen));
    if (at == serials_.end()) return;
    serials_.erase(at);
    SaveSerials();
    ReopenRow();
}

// --- side windows

int AcPointDialog::GetSubmenuBottom(unsigned rowId) {
    if (rowId == kPositionRow && picture_ && picture_->GetSafeHwnd()) return utils::normal_top(picture_.get()) - 20;
    if (rowId == kIsoGroupRow && help_ && help_->GetSafeHwnd()) return help_->NormalTop() - 20;
    return ModalParamDlg::GetSubmenuBottom(rowId);
}

void AcPointDialog::OnSubmenuShown() {
    const unsigned rowId = GetCellId(currentRow);
    CWnd* shown = rowId == kPositionRow ? static_cast<CWnd*>(picture_.get())
                  : rowId == kIsoGroupRow ? static_cast<CWnd*>(help_.get())
                                          : nullptr;
    if (shown == nullptr || !shown->GetSafeHwnd()) return;
    shown->SetWindowPos(submenu, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    shown->ShowWindow(SW_SHOWNA);
}

void AcPointDialog::OnSubmenuClosed() {
    if (picture_ && picture_->GetSafeHwnd()) picture_->ShowWindow(SW_HIDE);
    if (help_ && help_->GetSafeHwnd()) help_->ShowWindow(SW_HIDE);
    if (GetCellId(currentRow) == kSerialRow) SetDeleteKey(false);
}

// --- closing

bool AcPointDialog::CanClose() {
    if (!sensorGroup_) return true;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    CString text;
    if (sensor_.sourceType == k2210::SourceWired && sensor_.icp != 0 &&
        sensor_.unit.GetQuantity() != k2210::QuantityAcceleration)
        text = m.IcpOnWarning + L"\n" + m.ConfirmQuestion;
    else if (sensor_.sourceType == k2210::SourceWireless && sensor_.sourceSn == 0)
        text = k2210::buffer_error_texts().texts[10] + L".\n" + m.ConfirmQuestion;
    if (text.IsEmpty()) return true;
    return question_box(m.Warning, text) == msg_flags::kYes;
}

// --- the owner's sequences

namespace {

template <class Compare, class Setter, class Apply, class Save>
bool run_all(Compare compare, Setter set, Apply apply, Save save) {
    Instrument& table = instrument();
    std::vector<int> keys(static_cast<std::size_t>(AcPointDialog::kStateRows), 0);
    BoardTableEdit edit(table);
    compare(edit, keys);
    RowStateList states = states_of(keys);
    AcPointDialog dlg;
    dlg.stateList = &states;
    if (!set(dlg, table)) return false;
    if (!dlg.RunModal(false)) return false;
    if (states.AnyChanged()) {
        std::vector<int> chosen = keys_of(states);
        apply(edit, dlg, chosen);
        save();
    }
    return true;
}

}  // namespace

bool run_all_ac_sensor_dialog(bool save) {
    return run_all([](BoardTableEdit& e, std::vector<int>& k) { e.CompareSensors(k); },
                   [](AcPointDialog& d, Instrument& t) {
                       const k2210::Sensor* first = t.FirstSensor();
                       if (first == nullptr) return false;
                       d.SetSensor(*first);
                       return true;
                   },
                   [](BoardTableEdit& e, AcPointDialog& d, std::vector<int>& k) { e.ApplySensorToAll(d.GetSensor(), k); },
                   [save] {
                       if (save) app_settings().SaveSensors();
                   });
}

bool run_all_bearings_dialog() {
    return run_all([](BoardTableEdit& e, std::vector<int>& k) { e.CompareBearings(k); },
                   [](AcPointDialog& d, Instrument& t) {
                       const k2210::BearingGeometry* first = t.ChannelItem(0);
                       if (first == nullptr) return false;
                       d.SetBearing(*first);
                       return true;
                   },
                   [](BoardTableEdit& e, AcPointDialog& d, std::vector<int>& k) {
                       e.ApplyBearingToAll(d.GetBearing(), k);
                       if (d.GetBearing().GetState() == k2210::BearingByType)
                           RecentBearings(instrument().recentBearings).Add(d.GetBearing().data);
                   },
                   [] {
                       app_settings().SaveBearings();
                       app_settings().SaveRecentBearings();
                   });
}

bool run_all_iso_dialog() {
    return run_all([](BoardTableEdit& e, std::vector<int>& k) { e.CompareMachineSettings(k); },
                   [](AcPointDialog& d, Instrument& t) {
                       const MachineSettings* first = t.MachineSettingsFor(0);
                       if (first == nullptr) return false;
                       d.SetIso(*first);
                       return true;
                   },
                   [](BoardTableEdit& e, AcPointDialog& d, std::vector<int>& k) {
                       e.ApplyMachineSettingsToAll(d.GetIso(), k);
                   },
                   [] { app_settings().SaveMachineSettings(); });
}
