#include "core/records/alarm_settings.h"

#include <cstring>

#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

// A nested block read only while inside the owner's block; data that end
// inside the owner are a cut field there (StructSizeError).
template <class R>
bool load_nested(BlockReader& owner, R& record) {
    return record_io::read_if_inside(owner, [&] { return record.Load(*owner.GetStream()); });
}

}  // namespace

bool AlarmEntry::Save(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write4(relayId)) return false;
    for (std::uint8_t flag : switchFlags)
        if (!w.Write1(flag)) return false;
    return w.End();
}

bool AlarmEntry::Load(Stream& stream) {
    *this = AlarmEntry();
    BlockReader r;
    if (!record_io::begin_nested(r, stream) || !r.Read4(relayId)) return false;
    for (std::uint8_t& flag : switchFlags)
        if (!r.Read1(flag)) return false;
    return r.End();
}

bool AlarmEntry::operator==(const AlarmEntry& o) const {
    return relayId == o.relayId && std::memcmp(switchFlags, o.switchFlags, sizeof switchFlags) == 0;
}

bool AlarmLevels::Save(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize())) return false;
    for (double level : levels)
        if (!w.Write8(level)) return false;
    return w.End();
}

bool AlarmLevels::Load(Stream& stream) {
    *this = AlarmLevels();
    BlockReader r;
    if (!record_io::begin_nested(r, stream)) return false;
    for (double& level : levels)
        if (!r.Read8(level)) return false;
    return r.End();
}

bool AlarmLevels::IsUnset() const {
    for (double level : levels)
        if (!(level >= DBL_MAX)) return false;
    return true;
}

bool AlarmLevels::operator==(const AlarmLevels& o) const {
    for (int i = 0; i < 4; ++i)
        if (!compare_doubles(levels[i], o.levels[i])) return false;
    return true;
}

std::uint32_t alarm_entries_stored_size(const std::vector<AlarmEntry>& entries) {
    return 4 + AlarmEntry::GetStoredSize() * static_cast<std::uint32_t>(entries.size());
}

bool alarm_entries_equal(const std::vector<AlarmEntry>& a, const std::vector<AlarmEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool AlarmSettings::Save(Stream& stream) const {
    if (entries.size() > kMaxEntries) {
        stream.error = BadArg;
        return false;
    }
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write4(static_cast<std::uint32_t>(entries.size()))) return false;
    for (const AlarmEntry& entry : entries)
        if (!entry.Save(stream)) return false;
    return levels.Save(stream) && w.End();
}

bool AlarmSettings::Load(Stream& stream) {
    *this = AlarmSettings();
    BlockReader r;
    std::uint32_t count = 0;  // a block without its count holds no entries
    if (!r.Begin(stream) || !r.Read4(count)) return false;
    if (count > kMaxEntries) {
        stream.error = StructSizeError;
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        AlarmEntry entry;
        if (!load_nested(r, entry)) return false;
        entries.push_back(entry);
    }
    return load_nested(r, levels) && r.End();
}

bool AlarmSettings::operator==(const AlarmSettings& o) const {
    return alarm_entries_equal(entries, o.entries) && levels == o.levels;
}

}  // namespace k2210
