#include "gui/graphs/axe_notes.h"

#include <algorithm>

#include "core/buffers/data_buffer.h"
#include "dsp/bands/band_centres.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"

CString AxeNotesCommon::Label(std::uint32_t i) const { return format_value(Value(i), 6, true, true, false, false); }

AxeNotesOctave::AxeNotesOctave(std::uint32_t count, int fraction, int rate)
    : AxeNotes(count, L"f", L"Hz"), fraction(fraction), centres(count, 0.0) {
    if (count > 0) band_centres(rate, fraction, centres.data(), static_cast<int>(std::min<std::uint32_t>(count, INT32_MAX)));
}

CString AxeNotesOctave::Label(std::uint32_t i) const { return FormatBandCentre(Value(i), fraction); }

CString AxeNotesOrda::Label(std::uint32_t i) const {
    if (i == 0) return CString(L"1/2");
    CString s;
    s.Format(L"%u", i);
    return s;
}

std::unique_ptr<AxeNotes> CreateAxeNotes(const k2210::DataBuffer& buffer) {
    const k2210::DataCellTypeParam& definition = buffer.GetDefinition();
    const auto length = static_cast<std::uint32_t>(std::max(buffer.GetAxisLength(), 0));
    const double start = buffer.GetAbscissaStart(), step = buffer.GetAbscissaStep();
    switch (buffer.GetKind()) {
        case k2210::AxisTime: return std::make_unique<AxeNotesCommon>(length, L"t", L"s", start, step);
        case k2210::AxisFrequency: return std::make_unique<AxeNotesCommon>(length, L"f", L"Hz", start, step);
        case k2210::AxisOrder: {
            const k2210::OrdersParam* given = definition.GetOrders();
            const k2210::OrdersParam orders = given != nullptr ? *given : k2210::OrdersParam{};
            return std::make_unique<AxeNotesOrda>(orders.highestOrder + 1u, orders.halfOrder != 0);
        }
        case k2210::AxisOctave: {
            const auto bands = static_cast<std::uint32_t>(std::max(buffer.GetDisplayCount(), 0));
            const k2210::OctaveParams& octave = definition.params.octave;
            return std::make_unique<AxeNotesOctave>(bands, octave.GetBandsPerOctave(),
                                                    octave.GetFs(definition.EffectiveType()));
        }
        case k2210::AxisQuefrency: return std::make_unique<AxeNotesCommon>(length, L"q", L"s", start, step);
        default: return std::make_unique<AxeNotesCommon>(length, L"", L"", start, step);
    }
}
