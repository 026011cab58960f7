#include "core/buffers/talon_value_tree.h"

#include <cstring>

#include "core/buffers/talon_buffer.h"
#include "core/io/stream.h"

namespace k2210 {

TalonValueNode::TalonValueNode(std::int32_t id) : id_(id), lock_(std::make_shared<std::recursive_mutex>()) {}

void TalonValueNode::WriteRecord(Stream& stream) const {
    const TalonValueBlock shown = TalonValueBlock::DisplayCopy(block_);
    std::uint8_t id[4];
    const std::uint32_t u = static_cast<std::uint32_t>(id_);
    for (int i = 0; i < 4; ++i) id[i] = static_cast<std::uint8_t>(u >> (8 * i));
    // Results are not checked: a failing stream keeps its error code.
    stream.Write(kTalonStartTag, 4) && stream.Write(id, 4) && shown.Write(stream) && stream.Write(kTalonEndTag, 4);
}

void TalonValueNode::AppendRecord(std::vector<char>& bytes) const {
    const std::vector<std::uint8_t> image = TalonValueBlock::DisplayCopy(block_).ToBytes();
    bytes.insert(bytes.end(), kTalonStartTag, kTalonStartTag + 4);
    const std::uint32_t u = static_cast<std::uint32_t>(id_);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(u >> (8 * i)));
    bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.insert(bytes.end(), kTalonEndTag, kTalonEndTag + 4);
}

// ------------------------------------------------------------------ parent

void TalonValueParentNode::AddChild(std::shared_ptr<TalonValueNode> child) {
    if (!child) return;
    child->ShareLock(lock_);
    children_.push_back(std::move(child));
}

void TalonValueParentNode::ShareLock(const std::shared_ptr<std::recursive_mutex>& lock) {
    lock_ = lock;
    for (auto& child : children_) child->ShareLock(lock);
}

template <class Write>
void TalonValueParentNode::Compute(Write&& write) {
    bool first = true;
    for (auto& child : children_) {
        const TalonValueBlock& b = write(*child);
        if (first) block_ = b;
        else block_.Merge(b);
        first = false;
    }
}

const TalonValueBlock& TalonValueParentNode::WriteSerialized(Stream& stream) {
    const std::shared_ptr<std::recursive_mutex> lock = lock_;
    std::lock_guard<std::recursive_mutex> guard(*lock);
    Compute([&](TalonValueNode& child) -> const TalonValueBlock& { return child.WriteSerialized(stream); });
    WriteRecord(stream);
    return block_;
}

const TalonValueBlock& TalonValueParentNode::WriteCopied(std::vector<char>& bytes) {
    const std::shared_ptr<std::recursive_mutex> lock = lock_;
    std::lock_guard<std::recursive_mutex> guard(*lock);
    Compute([&](TalonValueNode& child) -> const TalonValueBlock& { return child.WriteCopied(bytes); });
    AppendRecord(bytes);
    return block_;
}

// ------------------------------------------------------------------- point

TalonValuePointNode::TalonValuePointNode(DataBufferTalon* buffer)
    : TalonValueNode(buffer != nullptr ? static_cast<std::int32_t>(buffer->GetCellNumber()) : 0), buffer_(buffer) {}

void TalonValuePointNode::CopyFromBuffer() {
    if (buffer_ == nullptr) return;
    // Only for the copy: the processor keeps writing between copies.
    buffer_->Lock();
    block_ = buffer_->GetTalonBlock();
    buffer_->Unlock();
}

const TalonValueBlock& TalonValuePointNode::WriteSerialized(Stream& stream) {
    const std::shared_ptr<std::recursive_mutex> lock = lock_;
    std::lock_guard<std::recursive_mutex> guard(*lock);
    CopyFromBuffer();
    WriteRecord(stream);
    return block_;
}

const TalonValueBlock& TalonValuePointNode::WriteCopied(std::vector<char>& bytes) {
    const std::shared_ptr<std::recursive_mutex> lock = lock_;
    std::lock_guard<std::recursive_mutex> guard(*lock);
    CopyFromBuffer();
    AppendRecord(bytes);
    return block_;
}

// ----------------------------------------------------------------- readers

namespace {

bool read_tag(Stream& stream, const char (&tag)[4]) {
    char got[4];
    if (!stream.Read(got, 4)) {
        if (stream.error == NoError) stream.error = Read;
        return false;
    }
    if (std::memcmp(got, tag, 4) != 0) {
        stream.error = CorruptedData;
        return false;
    }
    return true;
}

template <class ReadBlock>
bool read_frames(Stream& stream, const TalonBlockTargets& ids, ReadBlock&& readBlock) {
    for (;;) {
        const std::int64_t position = stream.GetPosition();
        if (position >= 0 && position == stream.GetSize()) return true;
        if (!read_tag(stream, kTalonStartTag)) return false;
        std::uint8_t raw[4];
        if (!stream.Read(raw, 4)) {
            if (stream.error == NoError) stream.error = Read;
            return false;
        }
        const std::int32_t id = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw[0]) |
                                                          static_cast<std::uint32_t>(raw[1]) << 8 |
                                                          static_cast<std::uint32_t>(raw[2]) << 16 |
                                                          static_cast<std::uint32_t>(raw[3]) << 24);
        TalonValueBlock scratch;
        TalonValueBlock* target = &scratch;
        if (auto it = ids.find(id); it != ids.end() && it->second != nullptr) target = it->second;
        if (!readBlock(*target)) {
            if (stream.error == NoError) stream.error = Read;
            return false;
        }
        if (!read_tag(stream, kTalonEndTag)) return false;
    }
}

}  // namespace

bool ReadSerialized(Stream& stream, const TalonBlockTargets& ids) {
    return read_frames(stream, ids, [&](TalonValueBlock& b) { return b.Load(stream); });
}

bool ReadCopied(Stream& stream, const TalonBlockTargets& ids) {
    return read_frames(stream, ids, [&](TalonValueBlock& b) {
        std::uint8_t image[TalonValueBlock::kSize];
        if (!stream.Read(image, sizeof image)) return false;
        b.FromBytes(image, sizeof image);
        return true;
    });
}

}  // namespace k2210
