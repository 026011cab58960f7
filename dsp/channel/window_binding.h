// The binding of a channel window to the chain stages it reads.
#pragma once

#include "dsp/chains/stage.h"

// The release and delete operations of the shared pointer through which a
// window's owner is held.
struct WindowOwner {
    void (*release)(void*) = nullptr;
    void (*destroy)(void*) = nullptr;
    bool operator==(const WindowOwner& o) const { return release == o.release && destroy == o.destroy; }
};

// What a channel window is bound to: one or two source stages, their sample
// arrays, the owner's operations and its collation record.
struct WindowBinding {
    int length = 0;
    const SignalAnalysis::Stage* first = nullptr;
    const SignalAnalysis::Stage* second = nullptr;
    const double* firstSamples = nullptr;
    const double* secondSamples = nullptr;
    WindowOwner owner;
    bool useDelete = false;
    const void* collation = nullptr;

    // Length from the first source (0 without one).
    void Bind(const void* collationRecord, const SignalAnalysis::Stage* firstSource, const SignalAnalysis::Stage* secondSource,
              const WindowOwner& ownerOps, bool useDeleteOp) {
        collation = collationRecord;
        first = firstSource;
        second = secondSource;
        firstSamples = firstSource ? firstSource->buffer : nullptr;
        secondSamples = secondSource ? secondSource->buffer : nullptr;
        length = firstSource ? firstSource->length : 0;
        owner = ownerOps;
        useDelete = useDeleteOp;
    }
    bool Matches(const SignalAnalysis::Stage* firstSource, const SignalAnalysis::Stage* secondSource, const WindowOwner& ownerOps) const {
        return first == firstSource && second == secondSource && owner == ownerOps;
    }
};
