#include "platform/numeric/trigger_track.h"

#include "host/ipp/ipps.h"

bool TriggerTrackWindow::Init(const BYTE* source, int added, int kept) {
    Free();
    if (added < 0 || kept < 0) return false;
    added_ = added;
    kept_ = kept;
    source_ = source;
    buffer_.assign(static_cast<std::size_t>(added) + static_cast<std::size_t>(kept), 0);
    return true;
}

void TriggerTrackWindow::Advance() {
    if (buffer_.empty()) return;
    // The last `kept` bytes (they start at `added`) move to the front.
    if (kept_ > 0) ippsMove_8u(buffer_.data() + added_, buffer_.data(), kept_);
    if (added_ > 0 && source_ != nullptr) ippsCopy_8u(source_, buffer_.data() + kept_, added_);
}

void TriggerTrackWindow::Free() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    source_ = nullptr;
    added_ = 0;
    kept_ = 0;
}

bool TriggerTrackDecimator::Init(const BYTE* source, int source_length, int output_length) {
    Free();
    collision_seen_ = 0;
    collision_now_ = 0;
    if (output_length <= 0 || source_length < output_length) return false;
    source_ = source;
    source_length_ = source_length;
    output_length_ = output_length;
    output_.assign(static_cast<std::size_t>(output_length), 0);
    factor_ = source_length / output_length;
    return true;
}

void TriggerTrackDecimator::Run() {
    collision_now_ = 0;
    if (source_ == nullptr || output_.empty()) return;
    const BYTE* in = source_;
    for (int j = 0; j < output_length_; ++j) {
        BYTE out = 0;
        for (int k = 0; k < factor_; ++k, ++in) {
            if (*in == 0) continue;
            if (out == 0) {
                out = *in;
            } else {
                collision_now_ = 1;
                collision_seen_ = 1;
            }
        }
        output_[static_cast<std::size_t>(j)] = out;
    }
}

void TriggerTrackDecimator::Free() {
    output_.clear();
    output_.shrink_to_fit();
    source_ = nullptr;
    source_length_ = 0;
    output_length_ = 0;
    factor_ = 0;
}

void delete_trigger_decimators(std::vector<TriggerTrackDecimator*>& list) {
    for (auto* d : list) {
        if (d == nullptr) continue;
        d->Free();
        delete d;
    }
    list.clear();
}

void delete_trigger_windows(std::vector<TriggerTrackWindow*>& list) {
    for (auto* w : list) {
        if (w == nullptr) continue;
        w->Free();
        delete w;
    }
    list.clear();
}
