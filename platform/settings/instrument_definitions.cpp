// The board table's answers about a measurement definition: its board, the
// units of its channels and how far they must be integrated.
#include <algorithm>

#include "core/units/unit_conversion.h"
#include "platform/settings/board_table.h"

std::pair<bool, std::uint32_t> BoardEntry::SourceIdentity(const k2210::DataCellTypeParam& definition) const {
    const std::vector<std::uint8_t> ac = definition.GetAcChannels();
    return SourceIdentity(std::vector<int>(ac.begin(), ac.end()));
}

int Instrument::BoardIndexOf(const k2210::DataCellTypeParam& definition) { return definition.GetBoardIndex(); }

BoardEntry* Instrument::BoardOfDefinition(const k2210::DataCellTypeParam& definition) {
    return BoardAt(BoardIndexOf(definition));
}

MachineSettings* Instrument::MachineSettingsOfDefinition(const k2210::DataCellTypeParam& definition) {
    const std::uint8_t* channel = definition.GetChannel(0);
    return channel ? MachineSettingsFor(*channel) : nullptr;
}

std::vector<k2210::Unit> Instrument::ChannelsFor(const k2210::DataCellTypeParam& definition) {
    std::vector<k2210::Unit> units;
    for (std::uint8_t g : definition.GetAcChannels())
        if (const k2210::Sensor* s = ChannelSettings(g)) units.push_back(s->unit);
    for (std::uint8_t g : definition.GetDcChannels())
        if (const k2210::DcSensor* s = DcChannelSettings(g)) units.push_back(s->unit);
    for (std::size_t i = definition.GetSpeedChannels().size(); i > 0; --i)
        units.emplace_back(13, k2210::kPrefixNone);  // Hz
    return units;
}

int Instrument::ChannelCountFor(const k2210::DataCellTypeParam& definition) const {
    if (definition.IsAcType()) return acChannelsPerBoard * boardCount;
    if (definition.IsDc()) return DcInputCount();
    if (definition.IsSpeed()) return TachoInputCount();
    if (definition.IsBinary()) return 8;
    return 0;
}

std::int32_t Instrument::MaxIntegrationOrder(const k2210::DataCellTypeParam& definition) {
    if (!definition.HasSelectableUnit()) return 0;
    const std::vector<k2210::Unit> units = ChannelsFor(definition);
    if (units.empty()) return 0;
    const k2210::Unit& target = definition.GetUnitOrDefault();
    std::int32_t best = k2210::integration_order(&units[0], &target);
    for (const k2210::Unit& u : units) best = std::max(best, k2210::integration_order(&u, &target));
    return best;
}
