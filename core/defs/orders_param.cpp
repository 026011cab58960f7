#include "core/defs/orders_param.h"

#include "core/io/block.h"

namespace k2210 {

CString OrdersParam::ToText() const {
    CString s;
    if (halfOrder) s.Format(L"1/2, 1-%d", static_cast<int>(highestOrder));
    else s.Format(L"1-%d", static_cast<int>(highestOrder));
    return s;
}

bool OrdersParam::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(halfOrder) && w.Write1(highestOrder) && w.End();
}

bool OrdersParam::Load(Stream& stream) {
    *this = OrdersParam{};
    BlockReader r;
    return r.Begin(stream) && r.Read1(halfOrder) && r.Read1(highestOrder) && r.End();
}

bool OrdersParam::WriteRaw(Stream& stream) const {
    std::uint8_t bytes[8];
    block_detail::Encode(size, bytes);
    bytes[4] = halfOrder;
    bytes[5] = highestOrder;
    bytes[6] = 0;
    bytes[7] = 0;
    return stream.Write(bytes, sizeof bytes);
}

bool OrdersParam::ReadRaw(Stream& stream) {
    std::uint8_t bytes[8];
    if (!stream.Read(bytes, sizeof bytes)) return false;
    halfOrder = bytes[4];
    highestOrder = bytes[5];
    return true;
}

std::uint64_t OrdersParam::AsUint64() const {
    return static_cast<std::uint64_t>(size) | (static_cast<std::uint64_t>(halfOrder) << 32) |
           (static_cast<std::uint64_t>(highestOrder) << 40);
}

}  // namespace k2210
