#include "core/defs/param_set.h"

#include "core/defs/order_set_params.h"
#include "core/params/alarm_limit_params.h"
#include "core/params/channel_params.h"
#include "core/params/line_params.h"
#include "core/params/manual_entry_param.h"
#include "core/params/meas_param_texts.h"
#include "core/params/order_params.h"
#include "core/params/param_list_check.h"
#include "core/params/spectrum_flag_params.h"
#include "core/params/unit_params.h"

namespace k2210 {

namespace {

using Conditions = DataCellTypeParam::ParamsConditions;

bool in(std::int32_t t, std::initializer_list<std::int32_t> list) {
    for (std::int32_t x : list)
        if (x == t) return true;
    return false;
}

bool is_pair_type(std::int32_t t) { return in(t, {3, 5, 8, 16, 17, 24, 28, 33}); }
bool integrating_unit(std::int32_t t) {
    return (t >= 1 && t <= 5) || (t >= 9 && t <= 11) || t == 17 || (t >= 19 && t <= 22) || in(t, {28, 29, 33, 52});
}
bool by_order_unit(std::int32_t t) { return in(t, {9, 10, 28, 29}); }
bool has_spectrum_lines(std::int32_t t) { return in(t, {4, 5, 11, 13, 22, 54}); }

int* lines_of(std::uint32_t* field) { return reinterpret_cast<int*>(field); }  // same width, signed view

// Channel parameters: one, or a linked pair.
void add_channels(ParamList& list, DataCellTypeParam& d, const Conditions& c, std::int32_t t) {
    std::uint8_t* first = d.GetChannel1();
    if (first == nullptr || t == 32) return;  // the motor-current channels are fixed
    std::uint8_t* second = d.GetChannel2();
    const bool dc = t == 15 || t == 16;
    auto range = [&](std::int32_t kind) { return dc ? c.MakeDcChannelRange(kind) : c.MakeChannelRange(kind); };
    if (second == nullptr || !is_pair_type(t)) {
        list.push_back(ParamDstChannel::Create(first, range(0)));
        return;
    }
    const bool response = t == 11;
    auto a = ParamDstChannel::Create(first, range(response ? 3 : 1));
    auto b = ParamDstChannel::Create(second, range(response ? 4 : 2), {}, {}, a);
    list.push_back(a);
    list.push_back(b);
}

void add_unit(ParamList& list, DataCellTypeParam& d, const Conditions& c, std::int32_t t) {
    Unit* unit = d.GetUnit();
    if (unit == nullptr) return;
    const std::uint8_t* ch1 = d.GetChannel1();
    const std::uint8_t* ch2 = d.GetChannel2();
    const std::uint8_t first = ch1 ? *ch1 : 0;
    const std::uint8_t second = ch2 ? *ch2 : 0;
    UnitDescriptor choice;
    if (t == 15) choice = c.DcUnit(first);
    else if (t == 16) choice = c.DcPairUnit(first, second);
    else if (in(t, {3, 17, 33})) choice = c.AcPairUnit(first, second, true, false);
    else if (t >= 12 && t <= 14) choice = c.AcDemodUnit(first);
    else if (t == 53) choice = c.AcAccelerationUnit(first, true);
    else if (t == 6 || ch1 == nullptr) choice = c.NoInputUnit();
    else choice = c.AcUnit(first, integrating_unit(t), by_order_unit(t));
    list.push_back(std::make_shared<ParamDstUnit>(unit, std::move(choice)));
}

void add_body(ParamList& list, DataCellTypeParam& d, const Conditions& c, std::int32_t t) {
    add_channels(list, d, c, t);
    const NumberFormat& format = c.number_format;
    std::shared_ptr<ParamDstSpectrumFlag> modeFlag;

    if (t == 4 || t == 54) {
        SpecParams& s = d.params.spec;
        modeFlag = std::make_shared<ParamDstFullSpectrum>(&s.full, c.AllowFullSpectrum());
        list.push_back(modeFlag);
        list.push_back(std::make_shared<ParamDstZoomSpectrum>(&s.truezoom, c.AllowFullSpectrum()));
    }
    if (has_spectrum_lines(t))
        list.push_back(std::make_shared<ParamDstLines>(lines_of(d.GetLines()), c.mode != 0 ? 1 : 0,
                                                       c.MeasurementTimeSource(d), nullptr));
    if (t == 29) {
        auto lines = std::make_shared<ParamDstLinesOrdSpec>(lines_of(&d.params.ord_spec.lines));
        list.push_back(lines);
        list.push_back(
            ParamDstNumOrders::Create(&d.params.ord_spec.orders_max, format, c.LinesPerOrderSource(d), lines));
    }
    if ((t == 9 || t == 28) && d.GetOrders() != nullptr) {
        auto orders = std::make_shared<ParamDstOrders>(d.GetOrders());
        list.push_back(orders);
        if (t == 9) list.push_back(ParamDstResolutionOrders::Create(&d.params.orda.resolution, orders));
    }
    if ((t == 10 || t == 24) && d.GetOrder() != nullptr && d.GetResolution() != nullptr) {
        auto order = std::make_shared<ParamDstOrder>(d.GetOrder(), format, c.RoundedOrderSource(d));
        list.push_back(order);
        list.push_back(ParamDstResolutionAps::Create(d.GetResolution(), order, nullptr));
    }
    if (t == 23) {
        list.push_back(std::make_shared<ParamDstVelLimitsMultiplier>(&d.params.pelto.vel_multiplier, format));
        list.push_back(std::make_shared<ParamDstAccLimitsMultiplier>(&d.params.pelto.acc_multiplier, format));
    }
    if (t == 52) {
        TalonPointParams& p = d.params.talon;
        list.push_back(std::make_shared<ParamDstMachineId>(&p.machine_id));
        list.push_back(std::make_shared<ParamDstMachinePartId>(&p.machine_part_id));
    }
    if (t == 25)
        list.push_back(ParamDstChannel::Create(&d.params.record.tacho.trigChannel, c.MakeChannelRange(5)));
    if (std::uint32_t* avg = d.GetNumAvg())
        list.push_back(std::make_shared<ParamDstNumAvg>(avg, c.TotalTimeSource(d), c.zero_as_number != 0, modeFlag));
    add_unit(list, d, c, t);
}

// After the subtype changed the set is built again and every parameter
// corrects its value.
bool on_subtype_changed(DataCellTypeParam& d, const Conditions& c) {
    const ParamList fresh = build_param_set(d, c, true);
    for (const ParamPtr& p : fresh) p->Validate();
    return true;
}

}  // namespace

ParamList build_param_set(DataCellTypeParam& d, const Conditions& c, bool mainType) {
    ParamList list;
    const std::int32_t listType = mainType ? d.type : d.base_type;
    if (mainType && (d.IsManualEntry() || listType == 15)) {
        DataCellTypeParam* definition = &d;
        const Conditions* conditions = &c;
        list.push_back(std::make_shared<ParamDstManualEntry>(
            &d.subtype, [definition, conditions](const QM7_Subtype&, const QM7_Subtype&) {
                return on_subtype_changed(*definition, *conditions);
            }));
        if (d.IsManualEntry()) {
            if (Unit* unit = d.GetUnit()) list.push_back(std::make_shared<ParamDstUnit>(unit, c.NoInputUnit()));
            return list;
        }
    }
    if (mainType && is_wrapper_type(d.type)) {
        ParamList base = build_param_set(d, c, false);
        list.insert(list.end(), base.begin(), base.end());
        if (d.type == DataTypeDensity)
            list.push_back(std::make_shared<ParamDstBandsPerInterval>(&d.bands_per_interval, &d.density_interval));
        return list;
    }
    add_body(list, d, c, listType);
    return list;
}

bool check_recording_setup_params(raw::RecordFormat& format, raw::RecordSettings& settings, const Conditions& c,
                                  bool requireInput, std::vector<CString>* messages) {
    ParamList set;
    set.push_back(ParamDstChannel::Create(&settings.trigChannel, c.MakeChannelRange(5)));
    bool ok = check_param_list(set, messages);
    if (requireInput && !format.HasAnyChannel()) {
        if (messages != nullptr) messages->push_back(meas_param_texts::RecordAllChannelsOff().Current());
        ok = false;
    }
    return ok;
}

bool check_recording_setup_params(RecordParams& block, const Conditions& c, bool requireInput,
                                  std::vector<CString>* messages) {
    return check_recording_setup_params(block.format, block.tacho, c, requireInput, messages);
}

}  // namespace k2210
