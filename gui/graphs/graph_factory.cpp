#include "gui/graphs/graph_factory.h"

#include <new>

#include "core/defs/data_type.h"
#include "gui/graphs/graph_binary.h"
#include "gui/graphs/graph_cepstrum.h"
#include "gui/graphs/graph_density.h"
#include "gui/graphs/graph_filtered_orbit.h"
#include "gui/graphs/graph_frf.h"
#include "gui/graphs/graph_mca.h"
#include "gui/graphs/graph_octave.h"
#include "gui/graphs/graph_orbit.h"
#include "gui/graphs/graph_order_analysis.h"
#include "gui/graphs/graph_pelto.h"
#include "gui/graphs/graph_record.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_spectrum_views.h"
#include "gui/graphs/graph_time.h"
#include "gui/graphs/graph_trend_gap.h"
#include "gui/graphs/graph_trend_phase.h"
#include "gui/graphs/graph_trend_ultrasound.h"
#include "gui/graphs/graph_trend_wideband.h"
#include "gui/graphs/graph_wnd.h"

namespace {

std::unique_ptr<CGraph> make_kind(std::int32_t type, std::int32_t baseType, bool withViews) {
    using namespace k2210;
    switch (type) {
        case DataTypeStat:
        case DataTypeSpeed:
        case DataTypeEstat:
        case DataTypeDc:
        case DataTypeSmax:
        case DataTypeLevel:
        case DataTypeLeq:
        case DataTypeIrTemperature:
        case DataTypeVornStat:
        case DataTypeVornEstat:
        case DataTypeVfdBearing:
            return std::make_unique<CGraphStaticWideband>();
        case DataTypeTime:
        case DataTypeEtime:
        case DataTypeVorn:
        case DataTypeVornEtime:
            return std::make_unique<CGraphTime>();
        case DataTypeOrbit:
            return std::make_unique<CGraphOrbit>();
        case DataTypeSpec:
        case DataTypeEspec:
        case DataTypeOrdSpec:
        case DataTypeVornSpec:
        case DataTypeVornEspec:
        case DataTypeVfdBearingSpec:
            if (withViews) return std::make_unique<CGraphSpectrumViews>();
            return std::make_unique<CGraphSpectrum>();
        case 5:  // two-channel spectrum: never the cascade views
            return std::make_unique<CGraphSpectrum>();
        case DataTypeOrda:
        case DataTypeAps:
        case DataTypeComplexSmax:
            return std::make_unique<CGraphStaticOrda>();
        case DataTypeFresp:
            return std::make_unique<CGraphFresp>();
        case DataTypeCenterline:
            return std::make_unique<CGraphStaticGaps>();
        case DataTypeBinary:
            return std::make_unique<CGraphBinary>();
        case DataTypeOctave:
            return std::make_unique<CGraphOctave>();
        case DataTypeCeps:
            return std::make_unique<CGraphCepstrum>();
        case DataTypePelto:
        case DataTypeTalonPoint:
            return std::make_unique<CGraphPelto>();
        case DataTypePhaseShift:
            return std::make_unique<CGraphStaticPhaseShift>();
        case DataTypeRecord:
            return std::make_unique<CGraphRecord>();
        case DataTypeUltrasound:
            return std::make_unique<CGraphStaticUltrasound>();
        case DataTypeForbit:
            return std::make_unique<CGraphStaticFOrbit>();
        case DataTypeDensity:
            return std::make_unique<CGraphDensity>();
        case DataTypeMcsa: {
            auto graph = std::make_unique<CGraphMca>();
            if (graph_heights().IsSet()) graph->SetClassZeroHeight(graph_heights().height[0]);
            return graph;
        }
        case DataTypeMinMax:
            // Shown by the graph of the wrapped type; a wrapper never wraps itself.
            if (is_wrapper_type(baseType)) return nullptr;
            return make_kind(baseType, baseType, withViews);
        default:
            // Two-channel Vorn, IR camera image, picture and codes without
            // a data type.
            return nullptr;
    }
}

}  // namespace

std::unique_ptr<CGraph> CreateGraph(std::int32_t dataType, std::int32_t baseType, bool withViews) {
    std::unique_ptr<CGraph> graph;
    try {
        graph = make_kind(dataType, baseType, withViews);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Only the spectrum kinds act on it: their automatic peak cursor waits
    // for the first data.
    if (graph) graph->SetPending();
    return graph;
}
