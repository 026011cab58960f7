// The source kinds by board type, the shape of a hardware-driver list: each
// kind lives in its own file, with a maker function beside its class, and is
// listed once, one line, in source_kinds.def. The list is a table compiled
// into this library's registry, so no kind can be dropped by the linker the
// way a self-registering object of a static library would be.
//
// A board type with no line has no source: the device reports a signal
// source error for its board.
#pragma once

#include <cstdint>
#include <memory>

#include "measure/sources/signal_source.h"
#include "platform/settings/board_table.h"

// What a kind's maker learns of the board it is to serve.
struct SourceRequest {
    k2210::SignalSourceSettings& entry;
    bool networked = false;    // the board's channels come from a networked unit
    std::uint32_t serial = 0;  // that unit's serial number
};

using SourceKindMaker = std::unique_ptr<SignalSource> (*)(const SourceRequest& request);

// The maker of the kind listed for the board type; null when none is.
SourceKindMaker find_source_kind(std::int32_t boardType);
