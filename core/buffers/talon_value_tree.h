// The tree of Talon monitoring values: machines, machine parts and measuring
// points. A point node reads its buffer's current value block; a parent
// merges its children's blocks (the worst child wins). Writing the tree gives
// one framed record per node, children before their parent, the root last:
//   "tqrv", node id (int32), the 2244-byte block, "vrqt".
// The serialized form writes each block through its block writer, the copied
// form appends its raw image; both carry the display copy of the block.
//
// The nodes' own blocks are rewritten by every traversal, so one traversal of
// a tree runs at a time: all nodes of a tree share one lock, taken by each
// write (nested writes of the same thread pass).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/talon/talon_values.h"

namespace k2210 {

class DataBufferTalon;
class Stream;

class TalonValueNode {
public:
    explicit TalonValueNode(std::int32_t id);
    virtual ~TalonValueNode() = default;
    TalonValueNode(const TalonValueNode&) = delete;
    TalonValueNode& operator=(const TalonValueNode&) = delete;

    // Computes the node's block, writes its record (and those of the nodes
    // below it first) and returns the node's block. Stream errors stay in
    // the stream.
    virtual const TalonValueBlock& WriteSerialized(Stream& stream) = 0;
    virtual const TalonValueBlock& WriteCopied(std::vector<char>& bytes) = 0;

    std::int32_t GetId() const { return id_; }
    const TalonValueBlock& GetBlock() const { return block_; }

protected:
    friend class TalonValueParentNode;
    // The tree's lock; a node added as a child takes its parent's.
    virtual void ShareLock(const std::shared_ptr<std::recursive_mutex>& lock) { lock_ = lock; }
    void WriteRecord(Stream& stream) const;
    void AppendRecord(std::vector<char>& bytes) const;

    std::int32_t id_ = 0;
    TalonValueBlock block_;
    std::shared_ptr<std::recursive_mutex> lock_;
};

class TalonValueParentNode final : public TalonValueNode {
public:
    explicit TalonValueParentNode(std::int32_t id) : TalonValueNode(id) {}
    const TalonValueBlock& WriteSerialized(Stream& stream) override;
    const TalonValueBlock& WriteCopied(std::vector<char>& bytes) override;
    // Appends a child; null is ignored.
    void AddChild(std::shared_ptr<TalonValueNode> child);
    const std::vector<std::shared_ptr<TalonValueNode>>& GetChildren() const { return children_; }

protected:
    void ShareLock(const std::shared_ptr<std::recursive_mutex>& lock) override;

private:
    template <class Write>
    void Compute(Write&& write);

    std::vector<std::shared_ptr<TalonValueNode>> children_;
};

class TalonValuePointNode final : public TalonValueNode {
public:
    // The node id is the buffer's measurement id; the buffer is not owned
    // and may be null (the node then keeps its previous block).
    explicit TalonValuePointNode(DataBufferTalon* buffer);
    const TalonValueBlock& WriteSerialized(Stream& stream) override;
    const TalonValueBlock& WriteCopied(std::vector<char>& bytes) override;

private:
    void CopyFromBuffer();

    DataBufferTalon* buffer_ = nullptr;
};

inline constexpr char kTalonStartTag[4] = {'t', 'q', 'r', 'v'};
inline constexpr char kTalonEndTag[4] = {'v', 'r', 'q', 't'};
inline constexpr std::uint32_t kTalonFrameSize = 4 + 4 + TalonValueBlock::kSize + 4;

// Target blocks by node id; an id that is missing or maps to null is read
// and dropped.
using TalonBlockTargets = std::map<std::int32_t, TalonValueBlock*>;

// Read a whole stream of framed records: true at its exact end; false on a
// short read (the stream's error) or a bad tag (CorruptedData).
bool ReadSerialized(Stream& stream, const TalonBlockTargets& ids);
bool ReadCopied(Stream& stream, const TalonBlockTargets& ids);

}  // namespace k2210
