#include "core/defs/param_set.h"

#include "core/defs/data_type.h"
#include "core/defs/data_type_param.h"
#include "core/defs/order_set_params.h"
#include "core/params/alarm_limit_params.h"
#include "core/params/averaging_window_params.h"
#include "core/params/band_edge_params.h"
#include "core/params/channel_params.h"
#include "core/params/component_params.h"
#include "core/params/detection_params.h"
#include "core/params/line_params.h"
#include "core/params/manual_entry_param.h"
#include "core/params/meas_param_texts.h"
#include "core/params/octave_params.h"
#include "core/params/order_params.h"
#include "core/params/param_list_check.h"
#include "core/params/point_direction_param.h"
#include "core/params/recorder_params.h"
#include "core/params/sample_rate_params.h"
#include "core/params/spectrum_flag_params.h"
#include "core/params/time_count_params.h"
#include "core/params/unit_params.h"

namespace k2210 {

namespace {

using Conditions = DataCellTypeParam::ParamsConditions;
using ConditionsPtr = std::shared_ptr<const Conditions>;

bool in(std::int32_t t, std::initializer_list<std::int32_t> list) {
    for (std::int32_t x : list)
        if (x == t) return true;
    return false;
}

// The counts of the blocks are unsigned words; their parameters edit them as
// signed numbers of the same width.
int* signed_view(std::uint32_t* field) { return reinterpret_cast<int*>(field); }

// One list under construction: the definition, the shared conditions and
// the parameters made so far that later ones link to.
class SetBuilder {
public:
    SetBuilder(DataCellTypeParam& d, ConditionsPtr conditions, bool mainType)
        : d(d), cp(std::move(conditions)), c(*cp), mainType(mainType), listType(mainType ? d.type : d.base_type),
          modeSet(c.mode != 0), extendedAveraging(c.mode == 3) {}

    ParamList Build();

private:
    void Head();
    void Body();
    void ValueAndTimeTypes();
    void EnvelopeAndVornTypes();
    void SpectrumTypes();
    void OtherSpectralTypes();
    void TalonPoint();
    void Wrapper();

    void Add(ParamPtr p) { list.push_back(std::move(p)); }

    // --- channels: made only while channels are shown, each linked to the
    // all-channels switch; the second of a pair also to the first.
    std::shared_ptr<ParamDstChannel> Channel(std::uint8_t* field, const ChannelRange& range,
                                             std::shared_ptr<ParamDstChannel> first = {}) {
        if (c.hide_channels) return nullptr;
        auto p = ParamDstChannel::Create(field, range, {}, allChannels, std::move(first));
        Add(p);
        return p;
    }
    std::shared_ptr<ParamDstChannel> AcChannel(std::uint8_t* field, std::int32_t role,
                                               std::shared_ptr<ParamDstChannel> first = {}) {
        return Channel(field, c.MakeChannelRange(role), std::move(first));
    }

    std::shared_ptr<ParamDstUnit> AddUnit(Unit* field, UnitDescriptor choice) {
        auto p = std::make_shared<ParamDstUnit>(field, std::move(choice));
        Add(p);
        return p;
    }
    // The standard choice: the first channel's AC input.
    std::shared_ptr<ParamDstUnit> StandardUnit(Unit* field, std::uint8_t channel) {
        return AddUnit(field, c.AcUnit(channel, d.HasSelectableUnit(), d.IsOrderBased()));
    }

    // --- band edges
    static std::vector<const Unit*> InputsOf(const std::shared_ptr<ParamDstUnit>& unit) {
        std::vector<const Unit*> inputs;
        if (unit)  // the unit parameter owns the list, and the edge holds the unit parameter
            for (const Unit& u : unit->descriptor.inputUnits) inputs.push_back(&u);
        return inputs;
    }
    template <class Edge>
    std::shared_ptr<Edge> LowerEdge(float* field, const std::shared_ptr<ParamDstUnit>& unit) {
        auto p = std::make_shared<Edge>(field, c.number_format, c.frequency_display_unit, c.zero_as_number != 0, unit,
                                        InputsOf(unit));
        Add(p);
        return p;
    }
    std::shared_ptr<ParamDstHighpassVfdBearing> VfdLowerEdge(float* field) {
        auto p = std::make_shared<ParamDstHighpassVfdBearing>(field, c.number_format, c.frequency_display_unit,
                                                              c.zero_as_number != 0);
        Add(p);
        return p;
    }
    std::shared_ptr<ParamDstLowpass> Lowpass(float* field, FloatParamPtr lower) {
        auto p = std::make_shared<ParamDstLowpass>(field, c.number_format, c.frequency_display_unit,
                                                   c.zero_as_number != 0, c.offers_user_value != 0, std::move(lower));
        Add(p);
        return p;
    }
    std::shared_ptr<ParamDstLowpassEnv> LowpassEnv(float* field, FloatParamPtr lower) {
        auto p = std::make_shared<ParamDstLowpassEnv>(field, c.number_format, c.frequency_display_unit,
                                                      c.zero_as_number != 0, c.offers_user_value != 0,
                                                      std::move(lower), c.SamplingRateSource(d));
        Add(p);
        return p;
    }
    // Range-like upper edges with the sampling-rate provider.
    template <class Edge>
    std::shared_ptr<Edge> RangeWithFs(float* field, FloatParamPtr lower) {
        auto p = std::make_shared<Edge>(field, c.number_format, c.frequency_display_unit, c.zero_as_number != 0,
                                        std::move(lower), c.SamplingRateSource(d));
        Add(p);
        return p;
    }
    std::shared_ptr<ParamDstFs> Fs(float* field, bool fixed, FloatParamPtr upper) {
        auto p = std::make_shared<ParamDstFs>(field, c.number_format, c.frequency_display_unit, fixed,
                                              std::move(upper));
        Add(p);
        return p;
    }
    std::shared_ptr<ParamDstFsVorn> FsVorn(float* field, bool fixed) {
        auto p = std::make_shared<ParamDstFsVorn>(field, c.number_format, c.frequency_display_unit, fixed);
        Add(p);
        return p;
    }

    // --- counts, averaging, windows
    std::shared_ptr<ParamDstTrigControl> TrigControl(bool* field) {
        auto p = std::make_shared<ParamDstTrigControl>(field, modeSet);
        Add(p);
        return p;
    }
    void NumSamples(std::uint32_t* field, std::shared_ptr<ParamDstTrigControl> trigger) {
        ParamDstNumSamples::Config config;
        config.listSelector = modeSet ? 1 : 0;
        config.durationSource = c.MeasurementTimeSource(d);
        // The types with a sample-count limit of their own take only listed counts.
        config.offersUser = modeSet && !in(d.EffectiveType(), {2, 3, 7, 8, 14, 17, 33});
        Add(std::make_shared<ParamDstNumSamples>(signed_view(field), config, std::move(trigger)));
    }
    void NumAvg(std::uint32_t* field, std::shared_ptr<const ParamDstSpectrumFlag> mode = {},
                std::shared_ptr<const ParamDstTrigControl> trigger = {}) {
        Add(std::make_shared<ParamDstNumAvg>(field, c.TotalTimeSource(d), c.zero_as_number != 0, std::move(mode),
                                             std::move(trigger)));
    }
    void StatAvg(std::int32_t* field) { Add(std::make_shared<ParamDstStatAvg>(field)); }
    void SpecAvg(std::int32_t* field) { Add(std::make_shared<ParamDstSpecAvg>(field, extendedAveraging)); }
    void Lines(std::uint32_t* field, std::shared_ptr<const ParamDstTemplate<float>> band) {
        Add(std::make_shared<ParamDstLines>(signed_view(field), modeSet ? 1 : 0, c.MeasurementTimeSource(d),
                                            std::move(band)));
    }
    void Window(SpecWindowParam* field) {
        Add(std::make_shared<ParamDstWindow>(field, c.number_format, c.MeasurementTimeSource(d)));
    }
    void Overlap(std::uint8_t* field) { Add(std::make_shared<ParamDstOverlap>(field, c.OverlapAllowed(d))); }
    std::shared_ptr<ParamDstDetectType> Detect(std::int32_t* field) {
        auto p = std::make_shared<ParamDstDetectType>(field);
        Add(p);
        return p;
    }

    DataCellTypeParam& d;
    const ConditionsPtr cp;
    const Conditions& c;
    const bool mainType;
    const std::int32_t listType;
    const bool modeSet;            // the extended modes are offered
    const bool extendedAveraging;  // exponential averaging is offered (octave module)
    std::shared_ptr<ParamDstAllChannels> allChannels;
    ParamList list;
};

ParamList SetBuilder::Build() {
    Head();
    if (d.IsManualEntry()) {
        // A manual entry has its type, its subtype and its unit, nothing else.
        if (Unit* unit = d.GetUnit()) AddUnit(unit, c.NoInputUnit());
        return std::move(list);
    }
    Body();
    return std::move(list);
}

void SetBuilder::Head() {
    if (!(c.type_fixed != 0 && mainType)) {
        ParamDstDataType::TypeConfig config;
        if (mainType) {
            config.mode = c.mode;
            config.description = c.type_description;
            config.shortTexts = c.short_type_texts;
        } else {
            config.mode = d.type == DataTypeDensity ? 5 : d.type == DataTypeMinMax ? 6 : c.mode;
        }
        DataCellTypeParam* definition = &d;
        const ConditionsPtr conditions = cp;
        const bool main = mainType;
        Add(std::make_shared<ParamDstDataType>(
            mainType ? &d.type : &d.base_type, config,
            [definition, conditions, main](const DataType& now, const DataType&) {
                return definition->OnDataTypeChanged(now, conditions, main);
            }));
    }
    if (c.all_channels_target != nullptr && !c.hide_channels && d.GetChannel1() != nullptr &&
        d.EffectiveType() != DataTypeMcsa && (listType != DataTypeSpeed || c.board_speeds.size() >= 2)) {
        allChannels = std::make_shared<ParamDstAllChannels>(c.all_channels_target);
        Add(allChannels);
    }
    if (d.IsManualEntry() || listType == DataTypeDc) {
        DataCellTypeParam* definition = &d;
        const ConditionsPtr conditions = cp;
        Add(std::make_shared<ParamDstManualEntry>(&d.subtype, [definition, conditions](const QM7_Subtype&,
                                                                                      const QM7_Subtype&) {
            return definition->OnSubtypeChanged(conditions);
        }));
    }
}

void SetBuilder::Body() {
    switch (listType) {
    case DataTypeStat: case DataTypeTime: case DataTypeOrbit: case DataTypeSpeed: case DataTypeDc:
    case DataTypeCenterline: case DataTypeSmax: case DataTypeBinary: case DataTypePelto:
    case DataTypeComplexSmax: case DataTypeVfdBearing:
        ValueAndTimeTypes();
        break;
    case DataTypeVorn: case DataTypeEstat: case DataTypeEspec: case DataTypeEtime: case DataTypeVornEtime:
    case DataTypeVornSpec: case DataTypeVornEspec: case DataTypeVornStat: case DataTypeVornEstat:
        EnvelopeAndVornTypes();
        break;
    case DataTypeSpec: case DataTypeVfdBearingSpec: case DataTypeOrdSpec:
        SpectrumTypes();
        break;
    case DataTypeOrda: case DataTypeAps: case DataTypeFresp: case DataTypeOctave: case DataTypeLevel:
    case DataTypeLeq: case DataTypeCeps: case DataTypePhaseShift: case DataTypeForbit:
        OtherSpectralTypes();
        break;
    case DataTypeRecord:
        for (ParamPtr& p : build_record_param_set(d.params.record.format, d.params.record.tacho, cp))
            Add(std::move(p));
        break;
    case DataTypeTalonPoint:
        TalonPoint();
        break;
    case DataTypeDensity: case DataTypeMinMax:
        if (mainType) Wrapper();
        break;
    default:
        break;  // 5, 8, 26, 27, 30, 31, 32, 36-46: the head alone
    }
}

void SetBuilder::ValueAndTimeTypes() {
    DefinitionParams& p = d.params;
    switch (listType) {
    case DataTypeStat: {
        StatParams& s = p.stat;
        AcChannel(&s.channel, 0);
        auto unit = StandardUnit(&s.unit, s.channel);
        Detect(&s.detect);
        auto low = LowerEdge<ParamDstHighpass>(&s.fmin, unit);
        auto high = Lowpass(&s.fmax, low);
        Fs(&s.fs, false, high);
        auto trigger = TrigControl(&s.trigger);
        NumSamples(&s.samples, trigger);
        StatAvg(&s.statavg);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeTime: {
        TimeParams& s = p.time;
        AcChannel(&s.channel, 0);
        auto unit = StandardUnit(&s.unit, s.channel);
        auto low = LowerEdge<ParamDstHighpass>(&s.fmin, unit);
        auto high = Lowpass(&s.fmax, low);
        Fs(&s.fs, true, high);
        auto trigger = TrigControl(&s.trigger);
        NumSamples(&s.samples, trigger);
        NumAvg(&s.avgnum, nullptr, trigger);
        break;
    }
    case DataTypeOrbit: {
        OrbitParams& s = p.orbit;
        auto first = AcChannel(&s.channel, 1);
        AcChannel(&s.channel2, 2, first);
        auto unit = AddUnit(&s.unit, c.AcPairUnit(s.channel, s.channel2, d.HasSelectableUnit(), d.IsOrderBased()));
        auto low = LowerEdge<ParamDstHighpass>(&s.fmin, unit);
        auto high = Lowpass(&s.fmax, low);
        Fs(&s.fs, true, high);
        auto trigger = TrigControl(&s.trigger);
        NumSamples(&s.samples, trigger);
        NumAvg(&s.avgnum, nullptr, trigger);
        break;
    }
    case DataTypeSmax: case DataTypeComplexSmax: {
        SmaxParams& s = p.smax;
        auto first = AcChannel(&s.channel, 1);
        AcChannel(&s.channel2, 2, first);
        auto unit = StandardUnit(&s.unit, s.channel);
        auto low = LowerEdge<ParamDstHighpass>(&s.fmin, unit);
        auto high = Lowpass(&s.fmax, low);
        Fs(&s.fs, true, high);
        auto trigger = TrigControl(&s.trigger);
        NumSamples(&s.samples, trigger);
        if (listType == 17) StatAvg(&s.avgtype);
        else SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeSpeed: {
        SpeedDcParams& s = p.speed_dc;
        Channel(&s.channel, c.MakeSpeedChannelRange(0));
        AddUnit(&s.unit, c.SpeedUnit());
        StatAvg(&s.statavg);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeDc: {
        SpeedDcParams& s = p.speed_dc;
        Channel(&s.channel, c.MakeDcChannelRange(0));
        AddUnit(&s.unit, c.DcUnit(s.channel));
        StatAvg(&s.statavg);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeCenterline: {
        CenterlineParams& s = p.centerline;
        auto first = AcChannel(&s.channel, 1);
        AcChannel(&s.channel2, 2, first);
        AddUnit(&s.unit, c.DcPairUnit(s.channel, s.channel2));
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeBinary:
        Channel(&p.binary.channel, ChannelRange{0, 7, 1, c.paired_channels != 0});
        break;
    case DataTypeVfdBearing: {
        VfdBearingParams& s = p.vfd_bearing;
        AcChannel(&s.channel, 0);
        AddUnit(&s.unit, c.AcDemodUnit(s.channel));
        auto low = VfdLowerEdge(&s.fmin);
        RangeWithFs<ParamDstLowpassVfdBearing>(&s.fmax, low);
        StatAvg(&s.statavg);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypePelto: {
        PeltoParams& s = p.pelto;
        AcChannel(&s.channel, 0);
        LowerEdge<ParamDstVelFmin>(&s.vel_fmin, nullptr);
        Add(std::make_shared<ParamDstVelLimitsMultiplier>(&s.vel_multiplier, c.number_format));
        LowerEdge<ParamDstAccFmin>(&s.acc_fmin, nullptr);
        Add(std::make_shared<ParamDstAccLimitsMultiplier>(&s.acc_multiplier, c.number_format));
        break;
    }
    default:
        break;
    }
}

void SetBuilder::EnvelopeAndVornTypes() {
    DefinitionParams& p = d.params;
    switch (listType) {
    case DataTypeEstat: {
        EstatParams& s = p.estat;
        AcChannel(&s.channel, 0);
        auto unit = AddUnit(&s.unit, c.AcDemodUnit(s.channel));
        auto detect = Detect(&s.detect);
        Add(std::make_shared<ParamDstComponent>(&s.component, detect));
        auto low = LowerEdge<ParamDstHighpassEnv>(&s.env_fmin, unit);
        LowpassEnv(&s.env_fmax, low);
        NumSamples(&s.samples, nullptr);
        StatAvg(&s.statavg);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeEspec: {
        EspecParams& s = p.espec;
        AcChannel(&s.channel, 0);
        Window(&s.window);
        auto unit = AddUnit(&s.unit, c.AcDemodUnit(s.channel));
        auto low = LowerEdge<ParamDstHighpassEnv>(&s.env_fmin, unit);
        LowpassEnv(&s.env_fmax, low);
        auto range = std::make_shared<ParamDstRangeEnv>(&s.fmax, c.number_format, c.frequency_display_unit,
                                                        c.zero_as_number != 0, nullptr);
        Add(range);
        Lines(&s.lines, range);
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        Overlap(&s.overlap);
        break;
    }
    case DataTypeEtime: {
        EtimeParams& s = p.etime;
        AcChannel(&s.channel, 0);
        auto unit = AddUnit(&s.unit, c.AcDemodUnit(s.channel));
        auto low = LowerEdge<ParamDstHighpassEnv>(&s.env_fmin, unit);
        LowpassEnv(&s.env_fmax, low);
        NumSamples(&s.samples, nullptr);
        break;
    }
    case DataTypeVorn: case DataTypeVornEtime: {
        // 47 keeps its envelope edge and Vorn rate in the 14 block's two floats.
        const bool envelope = listType == 47;
        std::uint8_t* channel = envelope ? &p.etime.channel : &p.vorn.channel;
        Unit* unitField = envelope ? &p.etime.unit : &p.vorn.unit;
        AcChannel(channel, 0);
        auto unit = StandardUnit(unitField, *channel);
        if (envelope) LowerEdge<ParamDstHighpassEnv>(&p.etime.env_fmin, unit);
        else LowerEdge<ParamDstHighpassVorn>(&p.vorn.fmin, unit);
        FsVorn(envelope ? &p.etime.env_fmax : &p.vorn.fs, false);
        NumSamples(envelope ? &p.etime.samples : &p.vorn.samples, nullptr);
        break;
    }
    case DataTypeVornSpec: case DataTypeVornEspec: {
        VornSpecParams& s = p.vorn_spec;
        AcChannel(&s.channel, 0);
        Window(&s.window);
        auto unit = StandardUnit(&s.unit, s.channel);
        if (listType == 49) LowerEdge<ParamDstHighpassEnv>(&s.fmin, unit);
        else LowerEdge<ParamDstHighpassVorn>(&s.fmin, unit);
        auto fs = FsVorn(&s.fs, true);
        Lines(&s.lines, fs);
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        Overlap(&s.overlap);
        break;
    }
    case DataTypeVornStat: case DataTypeVornEstat: {
        VornStatParams& s = p.vorn_stat;
        AcChannel(&s.channel, 0);
        auto unit = StandardUnit(&s.unit, s.channel);
        Detect(&s.detect);
        if (listType == 51) LowerEdge<ParamDstHighpassEnv>(&s.fmin, unit);
        else LowerEdge<ParamDstHighpassVorn>(&s.fmin, unit);
        FsVorn(&s.fs, false);
        NumSamples(&s.samples, nullptr);
        StatAvg(&s.statavg);
        NumAvg(&s.avgnum);
        break;
    }
    default:
        break;
    }
}

void SetBuilder::SpectrumTypes() {
    if (listType == 29) {
        OrdSpecParams& s = d.params.ord_spec;
        auto full = std::make_shared<ParamDstFullSpectrum>(&s.full, modeSet);
        if (d.IsFullSpectrum()) {
            auto first = AcChannel(&s.channel, 1);
            Window(&s.window);
            AcChannel(&s.channel2, 2, first);
        } else {
            AcChannel(&s.channel, 0);
            Window(&s.window);
        }
        StandardUnit(&s.unit, s.channel);
        Add(std::make_shared<ParamDstLowpassOrdSpec>(&s.fmax, c.number_format, c.frequency_display_unit,
                                                     c.zero_as_number != 0, c.speed_display_unit,
                                                     c.LowestSpeedSource(d)));
        auto lines = std::make_shared<ParamDstLinesOrdSpec>(signed_view(&s.lines));
        Add(lines);
        Add(ParamDstNumOrders::Create(&s.orders_max, c.number_format, c.LinesPerOrderSource(d), lines));
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);  // a full spectrum averages too: no link to its switch
        Add(full);
        return;
    }
    // 4 spectrum and 54 bearing spectrum of a variable-frequency drive.
    SpecParams& s = d.params.spec;
    const bool fullSpectrum = d.IsFullSpectrum();
    auto full = std::make_shared<ParamDstFullSpectrum>(&s.full, modeSet);
    auto zoom = std::make_shared<ParamDstZoomSpectrum>(&s.truezoom, modeSet);
    if (fullSpectrum) {
        auto first = AcChannel(&s.channel, 1);
        Window(&s.window);
        AcChannel(&s.channel2, 2, first);
        Window(&s.window2);
    } else {
        AcChannel(&s.channel, 0);
        Window(&s.window);
    }
    auto unit = StandardUnit(&s.unit, s.channel);
    if (!fullSpectrum) Add(zoom);
    FloatParamPtr band;
    if (d.IsZoom()) {
        Add(std::make_shared<ParamDstCenterFreq>(&s.fcenter, c.number_format, c.frequency_display_unit,
                                                 c.ZoomCentreSource(d)));
        band = RangeWithFs<ParamDstRange>(&s.fmax, nullptr);
    } else if (listType == 54) {
        auto low = VfdLowerEdge(&s.fmin);
        band = RangeWithFs<ParamDstLowpassVfdBearing>(&s.fmax, low);
        Fs(&s.fs, true, band);
    } else {
        auto low = LowerEdge<ParamDstHighpass>(&s.fmin, unit);
        band = RangeWithFs<ParamDstRangeTolerateUser>(&s.fmax, low);
        if (s.fs != 0.0f) Fs(&s.fs, true, band);
    }
    Lines(&s.lines, band);
    Add(std::make_shared<ParamDstSpecAvgEx>(&s.avgtype, extendedAveraging));
    NumAvg(&s.avgnum);  // a full spectrum averages too: no link to its switch
    Overlap(&s.overlap);
    if (listType == 4) Add(full);
}

void SetBuilder::OtherSpectralTypes() {
    DefinitionParams& p = d.params;
    switch (listType) {
    case DataTypeCeps: {
        CepsParams& s = p.ceps;
        AcChannel(&s.channel, 0);
        Window(&s.window);
        auto unit = StandardUnit(&s.unit, s.channel);
        auto low = LowerEdge<ParamDstHighpass>(&s.fmin, unit);
        auto range = RangeWithFs<ParamDstRange>(&s.fmax, low);
        Lines(&s.lines, range);
        NumAvg(&s.avgnum);
        Overlap(&s.overlap);
        break;
    }
    case DataTypeFresp: {
        FrespParams& s = p.fresp;
        if (!c.hide_channels) {
            auto first = AcChannel(&s.channel, 3);
            Window(&s.window);
            AcChannel(&s.channel2, 4, first);
            Window(&s.window2);
        }
        Add(std::make_shared<ParamDstFrespResult>(&s.result));
        auto range = RangeWithFs<ParamDstRange>(&s.fmax, nullptr);
        Lines(&s.lines, range);
        NumAvg(&s.avgnum);
        Overlap(&s.overlap);
        break;
    }
    case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: {
        OctaveParams& s = p.octave;
        AcChannel(&s.channel, 0);
        if (listType == 19) {
            StandardUnit(&s.unit, s.channel);
            Add(std::make_shared<ParamDstOctResolution>(&s.octresolution));
            // The frequency unit lives in the conditions, which the range shares.
            Add(std::make_shared<ParamDstOctRange>(&s.octrange,
                                                   std::shared_ptr<const FrequencyUnit>(cp, &c.frequency_display_unit)));
            if (s.octrange == 0) Add(std::make_shared<ParamDstOctWeighting>(&s.octweighting));
        } else {
            AddUnit(&s.unit, c.AcSoundUnit(s.channel));
            if (listType == 21) Add(std::make_shared<ParamDstTime>(signed_view(&s.time)));
            Add(std::make_shared<ParamDstOctWeighting>(&s.octweighting));
        }
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeOrda: {
        OrdaParams& s = p.orda;
        AcChannel(&s.channel, 0);
        StandardUnit(&s.unit, s.channel);
        auto orders = std::make_shared<ParamDstOrders>(&s.orders);
        Add(orders);
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        Add(ParamDstResolutionOrders::Create(&s.resolution, orders));
        break;
    }
    case DataTypeForbit: {
        ForbitParams& s = p.forbit;
        auto first = AcChannel(&s.channel, 1);
        AcChannel(&s.channel2, 2, first);
        AddUnit(&s.unit, c.AcPairUnit(s.channel, s.channel2, d.HasSelectableUnit(), d.IsOrderBased()));
        Add(std::make_shared<ParamDstOrders>(&s.orders));
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        break;
    }
    case DataTypeAps: {
        ApsParams& s = p.aps;
        AcChannel(&s.channel, 0);
        StandardUnit(&s.unit, s.channel);
        Add(std::make_shared<ParamDstSampling>(as_enum_field<Sampling>(&s.sampling), true));
        SpecAvg(&s.avgtype);
        NumAvg(&s.avgnum);
        auto frequency = std::make_shared<ParamDstFrequency>(&s.frequency, c.number_format, c.frequency_display_unit);
        Add(frequency);
        // Made in any case: the resolution follows it even while it is not listed.
        auto order = std::make_shared<ParamDstOrder>(&s.order, c.number_format, c.RoundedOrderSource(d));
        if (s.frequency == 0.0) Add(order);
        Add(ParamDstResolutionAps::Create(&s.resolution, order, frequency));
        break;
    }
    case DataTypePhaseShift: {
        PhaseShiftParams& s = p.phase_shift;
        auto first = AcChannel(&s.channel, 1);
        AcChannel(&s.channel2, 2, first);
        Add(std::make_shared<ParamDstSampling>(as_enum_field<Sampling>(&s.sampling), modeSet));
        NumAvg(&s.avgnum);
        auto frequency = std::make_shared<ParamDstFrequency>(&s.frequency, c.number_format, c.frequency_display_unit);
        Add(frequency);
        auto order = std::make_shared<ParamDstOrder>(&s.order, c.number_format, c.RoundedOrderSource(d));
        if (s.frequency == 0.0) Add(order);
        Add(ParamDstResolutionAps::Create(&s.resolution, order, frequency));
        break;
    }
    default:
        break;
    }
}

void SetBuilder::TalonPoint() {
    TalonPointParams& s = d.params.talon;
    Add(std::make_shared<ParamDstMachineId>(&s.machine_id));
    Add(std::make_shared<ParamDstMachinePartId>(&s.machine_part_id));
    AcChannel(&s.channel, 0);
    Add(std::make_shared<ParamDstPointDirection>(&s.direction));
    auto unit = AddUnit(&s.vel_spec.unit, c.AcUnit(s.channel, true, false));
    auto low = LowerEdge<ParamDstHighpass>(&s.vel_spec.fmin, unit);
    RangeWithFs<ParamDstRangeTolerateUser>(&s.vel_spec.fmax, low);
    const NumberFormat& f = c.number_format;
    Add(std::make_shared<ParamDstWarning>(&s.machine_severity.warning, f));
    Add(std::make_shared<ParamDstDanger>(&s.machine_severity.danger, f));
    Add(std::make_shared<ParamDstRef100>(&s.machine_severity.ref100, f));
    Add(std::make_shared<ParamDstSeverityType>(&s.bearing_severity.type));
    if (s.bearing_severity.type == SeverityAbsolute) {
        Add(std::make_shared<ParamDstWarning>(&s.bearing_severity.warning, f));
        Add(std::make_shared<ParamDstDanger>(&s.bearing_severity.danger, f));
        Add(std::make_shared<ParamDstRef100>(&s.bearing_severity.ref100, f));
    } else {
        Add(std::make_shared<ParamDstMultiplier64>(&s.bearing_severity.multiplier, f));
    }
    if (s.diagnostic_type == 1) Add(std::make_shared<ParamDstTreshold>(&s.acc_th, f, units::G, c.acc_threshold_unit));
    else Add(std::make_shared<ParamDstTreshold>(&s.vel_th, f, units::MmPerS, c.vel_threshold_unit));
}

void SetBuilder::Wrapper() {
    Add(std::make_shared<ParamDstDurationSeconds>(&d.duration));
    if (d.type == DataTypeDensity) {
        Add(std::make_shared<ParamDstDensityInterval>(&d.density_interval));
        Add(std::make_shared<ParamDstBandsPerInterval>(&d.bands_per_interval, &d.density_interval));
    }
    for (ParamPtr& p : d.BuildParamSet(cp, false)) Add(std::move(p));
}

}  // namespace

ParamList DataCellTypeParam::BuildParamSet(std::shared_ptr<const ParamsConditions> conditions, bool mainType) {
    if (!conditions) conditions = std::make_shared<const ParamsConditions>();
    return SetBuilder(*this, std::move(conditions), mainType).Build();
}

bool DataCellTypeParam::OnDataTypeChanged(std::int32_t newType, const std::shared_ptr<const ParamsConditions>& c,
                                          bool mainType) {
    ChangeType(newType, c ? c->units_system : 0, mainType);
    // A list of its own: the list whose type parameter is being set stays as it is.
    const ParamList fresh = BuildParamSet(c, mainType);
    for (const ParamPtr& p : fresh) p->Validate();
    return false;
}

bool DataCellTypeParam::OnSubtypeChanged(const std::shared_ptr<const ParamsConditions>& c) {
    const ParamList fresh = BuildParamSet(c, true);
    for (const ParamPtr& p : fresh) p->Validate();
    return true;
}

ParamList build_param_set(DataCellTypeParam& d, const Conditions& c, bool mainType) {
    return d.BuildParamSet(std::make_shared<const Conditions>(c), mainType);
}

ParamList build_record_param_set(raw::RecordFormat& format, raw::RecordSettings& settings,
                                 const ConditionsPtr& conditions) {
    const Conditions& c = *conditions;
    const NumberFormat& f = c.number_format;
    ParamList list;
    list.push_back(std::make_shared<ParamDstFsRecord>(reinterpret_cast<int*>(&format.rate), f,
                                                      c.frequency_display_unit));
    const unsigned int lastBoard = c.board_count > 0 ? static_cast<unsigned int>(c.board_count - 1) : 0u;
    auto group = std::make_shared<ParamDstGroup>(&format.group, lastBoard);
    list.push_back(group);
    // The input switches are bytes edited as bools: a byte other than 0 or 1
    // (only from a damaged block) counts as on and is made 1, so that it is
    // never read as a bool it cannot be.
    for (std::uint8_t& flag : format.acChannels) flag = flag != 0 ? 1 : 0;
    for (std::uint8_t& flag : format.dcChannels) flag = flag != 0 ? 1 : 0;
    format.extraChannel = format.extraChannel != 0 ? 1 : 0;
    const unsigned int acSlots = c.ac_per_board < 4 ? c.ac_per_board : 4;
    for (unsigned int i = 0; i < acSlots; ++i) {
        ParamDstRecordChannel::Config config{0, static_cast<std::uint8_t>(format.group * 4 + i), acSlots > 1};
        list.push_back(std::make_shared<ParamDstRecordChannel>(reinterpret_cast<bool*>(&format.acChannels[i]),
                                                               config, group));
    }
    const unsigned int dcSlots = c.dc_per_board < 4 ? c.dc_per_board : 4;
    for (unsigned int i = 0; i < dcSlots; ++i) {
        ParamDstRecordChannel::Config config{1, static_cast<std::uint8_t>(format.group * 4 + i), dcSlots > 1};
        list.push_back(std::make_shared<ParamDstRecordChannel>(reinterpret_cast<bool*>(&format.dcChannels[i]),
                                                               config, group));
    }
    if (c.speed_per_board > 0) {
        ParamDstRecordChannel::Config config{2, static_cast<std::uint8_t>(format.group), false};
        list.push_back(std::make_shared<ParamDstRecordChannel>(reinterpret_cast<bool*>(&format.extraChannel),
                                                               config, group));
    }
    RecorderSpaceSource space;
    if (c.record_hook) {
        // The hook judges the recording as it is set up now.
        space = [hook = c.record_hook, inputs = format, trigger = settings](std::uint64_t& bytes,
                                                                            std::int64_t& time) {
            hook(inputs, trigger, bytes, time);
        };
    }
    list.push_back(
        std::make_shared<ParamDstRecordLength>(&settings.recordLength, &settings.recordLengthUnit, f, space));
    auto start = std::make_shared<ParamDstStartOfRec>(as_enum_field<QM7_RecorderTrigger>(&settings.startOfRecord));
    list.push_back(start);
    if (settings.startOfRecord == RecorderTriggerAmplitude) {
        const std::uint8_t perBoard = c.ac_per_board;
        list.push_back(ParamDstChannel::Create(
            &settings.trigChannel,
            ChannelRange{5, static_cast<std::uint8_t>(perBoard - 1), perBoard, false}, group));
        const std::size_t input = static_cast<std::size_t>(format.group) * 4 + settings.trigChannel;
        Unit unit = units::Empty;
        if (input < c.ac_sensors.size() && c.ac_sensors[input] != nullptr) unit = c.ac_sensors[input]->GetUnit();
        list.push_back(std::make_shared<ParamDstTrigLevel>(&settings.trigLevel, f, unit));
    }
    list.push_back(std::make_shared<ParamDstPretrig>(&settings.pretrigger, f, &settings.pretriggerUnit, start));
    return list;
}

bool check_recording_setup_params(raw::RecordFormat& format, raw::RecordSettings& settings, const Conditions& c,
                                  bool requireInput, std::vector<CString>* messages) {
    const ParamList set = build_record_param_set(format, settings, std::make_shared<const Conditions>(c));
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

bool check_recording_setup_copy(RecordParams block, const Conditions& c, bool requireInput,
                                std::vector<CString>* messages) {
    return check_recording_setup_params(block, c, requireInput, messages);
}

}  // namespace k2210
