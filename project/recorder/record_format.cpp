#include "project/recorder/record_format.h"

#include "core/io/stream.h"

namespace k2210 {

namespace {
std::vector<std::uint8_t> stored_bytes(const raw::RecordingSetup& setup) {
    std::vector<std::uint8_t> bytes;
    StreamMem mem;
    mem.AttachVector(&bytes);
    raw::RecordingSetup copy = setup;
    copy.Save(mem);
    mem.Detach();
    return bytes;
}

}  // namespace

bool same_recording_setup(const raw::RecordingSetup& a, const raw::RecordingSetup& b) {
    return stored_bytes(a) == stored_bytes(b);
}

bool same_record_format(const RecordFormat& a, const RecordFormat& b) {
    return a.format == b.format && a.settings == b.settings && a.startSettings == b.startSettings &&
           same_recording_setup(a.setup, b.setup);
}

}  // namespace k2210
