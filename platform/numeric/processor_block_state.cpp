#include "platform/numeric/processor_block_state.h"

#include <climits>

#include "platform/numeric/integer_positions.h"

bool TriggerDelayState::Init(BYTE initial_value, int delay_percent, int block_length) {
    initial = initial_value;
    value = initial_value;
    delay = (delay_percent < 0 && delay_percent != INT_MIN && block_length != 0)
                ? percent_of_length(-delay_percent, block_length)
                : 0;
    count = 0;
    delay_pending = delay != 0 ? 1 : 0;
    delaying = 0;
    return true;
}

BYTE TriggerDelayState::Update(const BYTE* trigger) {
    if (delaying) {
        if (count < INT_MAX) ++count;
        if (count > delay) value = 1;
    } else if (trigger != nullptr && *trigger == 1) {
        if (delay_pending) {
            count = 0;
            delaying = 1;
        } else {
            value = 1;
        }
    }
    return value;
}

BYTE TriggerDelayState::Reset() {
    value = initial;
    count = 0;
    delaying = 0;
    return initial;
}

void latch_if_set(BYTE& target, BYTE source) {
    if (source != 0) target = source;
}

void trace_stub() {}
void trace_stub(const void*) {}
