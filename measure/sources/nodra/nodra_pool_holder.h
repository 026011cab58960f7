// The lifetime of the board table's pool of networked units. The table owns
// the holder as its board resource, so the pool ends with the table, with the
// table rebuilt (InitCnt) or when another table is taken over; the holder
// stops the pool when no board is a networked unit any more. The networked
// sources reach their unit through the forwarders.
#pragma once

#include <cstdint>
#include <memory>

#include "measure/sources/nodra/nodra_packet.h"
#include "measure/sources/nodra/nodra_pool.h"
#include "platform/settings/board_table.h"

class NodraPoolHolder final : public BoardResource {
public:
    // The table's holder, made (without a pool) on the first call; it takes
    // the place of any other resource of the table.
    static NodraPoolHolder& Of(Instrument& table);

    // On: creates the pool when none exists (with the discovery port,
    // hotspot interface and command of the instrument globals) and starts it.
    // Off: nothing.
    void EnableNodraPool(bool on);
    void StopNodraPool();
    // Stops the pool when no hardware board of the table has an internal
    // sensor any more.
    void ReleaseNodraPoolIfUnused(const Instrument& table);
    // Without a pool GetNodraDevice answers false with status 10 and the
    // other two do nothing.
    bool GetNodraDevice(std::uint32_t serial, NodraUnitRecord& record, std::int32_t& status);
    void ResetNodraDevice(std::uint32_t serial);
    void RemoveNodraDevice(std::uint32_t serial);
    NodraPool* NodraPoolOf() { return pool_.get(); }
    // Waits for it to end and deletes it (a test's clean slate).
    void DeleteNodraPool();
    // The waits of the pool's discovery cycles (tests shorten them); kept
    // when the table is rebuilt.
    NodraPoolOptions nodraPoolTimings;

private:
    void TableRebuilt() override { DeleteNodraPool(); }
    void BoardsChanged(const Instrument& table) override { ReleaseNodraPoolIfUnused(table); }

    std::unique_ptr<NodraPool> pool_;
};
