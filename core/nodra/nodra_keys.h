// The two validity keys of the networked units' packets. The program and the
// units (and the simulated unit of sim/) must carry the same values: a packet
// whose key differs is not a packet of this protocol.
#pragma once

#include <cstdint>

namespace k2210 {

// Commands, answers and discovery answers.
inline constexpr std::uint32_t kNodraPacketKey = 0x52444F4Eu;  // "NODR"
// The JSON configuration commands and their answers.
inline constexpr std::uint32_t kNodraConfigKey = 0x4746434Eu;  // "NCFG"

}  // namespace k2210
