#include "measure/online/online_data.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/buffers/data_buffer.h"
#include "core/defs/data_type.h"
#include "core/io/stream.h"
#include "platform/base/logger.h"
#include "platform/settings/instrument_globals.h"

OnlineData::OnlineData(k2210::DataBuffer* b) {
    if (b == nullptr) throw std::runtime_error("OnlineData: null buf");
    buffer = b;
    header.Reset();
    std::memset(header.bytes, 0, sizeof header.bytes);
    header.Set<std::int32_t>(k2210::RecordHeader::kCellId, static_cast<std::int32_t>(b->GetCellNumber()));
    header.Set<std::int32_t>(k2210::RecordHeader::kDataSize, 0);
    header.Set<std::uint32_t>(k2210::RecordHeader::kStatus, header.GetStatus() | k2210::status_bits::kNoValidValue);
    saveIcpValues = instrument_globals().SaveIcpValues();
    definition = b->GetDefinition();
    compact = k2210::create_old_data_buffer(definition.type, definition.base_type);
    if (!compact) throw std::runtime_error("OnlineData: unknown data buffer");
    compact->Resize(static_cast<std::uint32_t>(std::max<std::int64_t>(0, definition.GetValueCount())));
    const std::string name = b->GetNode().GetDisplayNameA();
    std::memcpy(opcName, name.data(), std::min<std::size_t>(name.size(), sizeof opcName - 1));
    main_log().Log(-1, L"OnlineData: id = %d, opcname = %hs", static_cast<int>(b->GetCellNumber()),
                   static_cast<const char*>(opcName));
    k2210::StreamMem stream;
    definitionBytes.reserve(definition.GetStoredSize());
    if (!stream.AttachVector(&definitionBytes)) throw std::runtime_error("OnlineData: open stream memory");
    if (!definition.Write(stream)) throw std::runtime_error("OnlineData: write param");
}

void OnlineData::Update() {
    std::lock_guard g(lock_);
    std::memcpy(header.bytes, buffer->GetHeader().bytes, sizeof header.bytes);
    buffer->ExportValues(*compact);
    header.Set<std::int32_t>(k2210::RecordHeader::kDataSize, static_cast<std::int32_t>(compact->GetByteSize()));
    const std::int32_t type = definition.type;
    if (!definition.IsScalarType() && !definition.IsBinary() && type != k2210::DataTypePelto &&
        type != k2210::DataTypeMcsa && type != k2210::DataTypeTalonPoint) {
        std::uint32_t status = header.GetStatus();
        if (saveIcpValues) status &= ~k2210::status_bits::kIcpBits;
        if (status != 0 && header.GetAverages() == 0) {
            header.Set<std::int32_t>(k2210::RecordHeader::kDataSize, 0);
            header.Set<std::int32_t>(k2210::RecordHeader::kValueCount, 0);
        }
    }
    if (header.GetDataSize() == 0 && header.GetStatus() == 0)
        header.Set<std::uint32_t>(k2210::RecordHeader::kStatus, k2210::status_bits::kNoValidValue);
}
