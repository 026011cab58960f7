// A simulated networked measuring unit on loopback: it answers discovery
// broadcasts, serves one TCP connection at a time with every command the
// program sends, streams a sine as float data packets, records what it
// received and can be told to misbehave.
//
// Only the two validity keys come from the program's side
// (core/nodra/nodra_keys.h); every other byte is built here from the
// protocol's tables, so that a builder fault of the program is not mirrored.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct NodraUnitConfig {
    std::string address = "127.0.0.2";  // the unit's own loopback address
    std::uint32_t serial = 1;
    // 0: a free port of its own (read it with DiscoveryPort). Several units
    // of one test share a port: each receives every broadcast.
    std::uint16_t discoveryPort = 0;
    std::uint32_t channelCount = 6;
    float scaleFactors[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The 17 words of the battery answer (word 0 the firmware version,
    // words 1 and 4-9 floats by their bits) and its parameter.
    std::uint32_t battery[17] = {};
    std::uint32_t powerParam = 6;
    // The unit's password: a configuration read with another one is answered
    // with parameter 1.
    std::string password;
    std::uint32_t setJsonParam = 0;  // the answer to the JSON configuration
    std::string setJsonText;         // its optional text
    std::string configJson;          // the configuration read back; empty: a default one
    // The stream: a sine of this frequency and, per unit channel, amplitude.
    double sineFrequency = 100.0;
    float amplitude[6] = {1.0f, 0.5f, 0.25f, 0.125f, 1.0f, 1.0f};
    // Pacing of the stream: 1 real time, 10 ten times faster, 0 unpaced.
    double realTimeFactor = 1.0;
    std::uint32_t firstCounter = 0;

    // --- faults
    bool silentDiscovery = false;
    bool shortDiscoveryAnswer = false;  // shortAnswerBytes instead of 228
    std::size_t shortAnswerBytes = 100;
    int answerRepeats = 1;              // answers per request, 10 ms apart
    std::string spoofFrom;              // answer from this address (payload keeps the unit's)
    std::uint32_t silentOn = 0;         // a command left unanswered
    std::uint32_t wrongKeyOn = 0;       // a command answered with a wrong key
    std::uint32_t hugeLengthOn = 0;     // a command answered with a length word of 2^31
    int closeMidPacketAfter = -1;       // whole data packets before one cut short and the close
    // Called on every discovery answer, command answer and data packet just
    // before it is sent (a fuzz check's damage); from the unit's threads.
    std::function<void(std::vector<std::uint8_t>&)> tamper;
};

struct ReceivedPacket {
    std::uint32_t key = 0, command = 0, parameter = 0, length = 0;
    std::vector<std::uint8_t> payload;  // the length word's bytes (the 128-byte field of command 6)
    std::size_t wireBytes = 0;
};

class NodraUnitSim {
public:
    explicit NodraUnitSim(NodraUnitConfig config);
    ~NodraUnitSim();
    NodraUnitSim(const NodraUnitSim&) = delete;
    NodraUnitSim& operator=(const NodraUnitSim&) = delete;

    // Binds the discovery port and the TCP port and starts serving.
    bool Start();
    void Stop();

    std::uint16_t DiscoveryPort() const { return discoveryPort_; }
    std::uint16_t TcpPort() const { return tcpPort_; }
    const std::string& Address() const { return config_.address; }

    // Changes the configuration while it runs (faults, answers).
    void Update(const std::function<void(NodraUnitConfig&)>& change);
    std::vector<ReceivedPacket> Received() const;
    int DiscoveryRequests() const { return discoveryRequests_; }
    int Connections() const { return connections_; }
    bool Connected() const { return connected_; }
    std::uint32_t DataPacketsSent() const { return dataPackets_; }

private:
    void DiscoveryLoop();
    void TcpLoop();
    void Serve(int connection);
    bool Answer(int connection, const ReceivedPacket& packet, const NodraUnitConfig& c);
    bool StreamOnce(int connection, const NodraUnitConfig& c);
    std::vector<std::uint8_t> DiscoveryAnswer(const NodraUnitConfig& c) const;
    NodraUnitConfig Snapshot() const;

    mutable std::mutex mutex_;
    NodraUnitConfig config_;
    std::vector<ReceivedPacket> received_;
    std::atomic<bool> stop_{false};
    std::atomic<int> discoveryRequests_{0};
    std::atomic<int> connections_{0};
    std::atomic<bool> connected_{false};
    std::atomic<std::uint32_t> dataPackets_{0};
    int udp_ = -1;
    int listen_ = -1;
    std::uint16_t discoveryPort_ = 0;
    std::uint16_t tcpPort_ = 0;
    std::thread discovery_;
    std::thread tcp_;

    // The stream's state on the serving thread.
    bool streaming_ = false;
    std::uint32_t rate_ = 32768;
    std::uint32_t groups_ = 1024;
    std::vector<std::uint32_t> channels_;
    std::uint32_t counter_ = 0;
    std::uint64_t sampleIndex_ = 0;
};

}  // namespace sim
