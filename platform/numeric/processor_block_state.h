// What a data processor keeps from block to block: the trigger state with
// its optional delay, the latch of a trigger byte, and the trace hooks of the
// block loop.
#pragma once

#include "host/win_types.h"

// Trigger state of a data processor, with an optional delay in blocks.
struct TriggerDelayState {
    BYTE value = 0;
    BYTE initial = 0;
    BYTE delay_pending = 0;
    BYTE delaying = 0;
    int count = 0;
    int delay = 0;

    // A negative percent (of the block length) sets a delay.
    bool Init(BYTE initial_value, int delay_percent, int block_length);
    // Once per block, with the block's trigger byte (null: no trigger).
    BYTE Update(const BYTE* trigger);
    BYTE Reset();
    BYTE Initial() const { return initial; }
    BYTE Value() const { return value; }
};

// Copies the source into the target when it is not 0.
void latch_if_set(BYTE& target, BYTE source);
// Hooks the processors call in their block loop; they do nothing.
void trace_stub();
void trace_stub(const void* object);
