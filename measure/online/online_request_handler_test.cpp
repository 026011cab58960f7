#include "measure/online/online_request_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "measure/online/online_client_test_util.h"
#include "measure/online/online_listener_test_util.h"
#include "measure/online/online_queue.h"
#include "platform/base/log_test_util.h"
#include "testsupport/temp_dir_test.h"

using namespace online;

namespace {

// Answers "on" to both getters and keeps what the commands passed.
class RecordingListener : public online_listener_testing::QuietListener {
public:
    void OneReading(const std::vector<std::uint32_t>& ids) override { Keep("one reading", 0, ids, 0); }
    void OneReadingButton(const std::vector<std::uint32_t>& ids) override { Keep("one reading button", 0, ids, 0); }
    void AllReadings(bool on, const std::vector<std::uint32_t>& ids, std::uint64_t until) override {
        Keep("all readings", on ? 1 : 0, ids, until);
    }
    void Button(std::uint32_t mask, const std::vector<std::uint32_t>& ids, std::uint64_t until) override {
        Keep("button", mask, ids, until);
    }
    bool AllReadingsGet() override { return true; }
    int ButtonGet() override { return 1; }
    void Speed(std::uint32_t id, double hz) override {
        call = "speed";
        value = id;
        speed = hz;
    }

    std::string call;
    std::uint32_t value = 0;
    std::vector<std::uint32_t> ids;
    std::uint64_t until = 0;
    std::optional<double> speed;

private:
    void Keep(const char* name, std::uint32_t v, const std::vector<std::uint32_t>& i, std::uint64_t u) {
        call = name;
        value = v;
        ids = i;
        until = u;
    }
};

PacketHeader request(std::uint8_t cmd, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0) {
    PacketHeader h;
    h.SetSignature();
    h.bytes[kCommand] = cmd;
    h.Set(kParamA, a);
    h.Set(kParamB, b);
    h.Set(kParamC, c);
    // Answer fields a client leaves filled: commands that set none send them back.
    h.Set(kAnswer1, 0x11111111u);
    h.Set(kAnswer2, 0x22222222u);
    h.Set(kAnswer3, 0x33333333u);
    h.Seal();
    return h;
}

std::uint32_t float_bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

class OnlineRequestHandlerTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        OnlineQueueSettings s;
        s.optimalPacket = 1000;
        s.memoryPackets = 4;
        s.filePackets = 8;
        s.reportingIntervalMs = 3600000;
        queue = std::make_unique<OnlineQueue>(false, P(L"queue"), s);
        record = online_testing::saved_record(300, 7);
        queue->Put(record.data(), static_cast<std::uint32_t>(record.size()));
        listener.talon.assign(40, 3);
    }
    OnlineRequestHandler Handler() { return OnlineRequestHandler("37161", &pending, queue.get(), &cells, &listener); }

    std::unique_ptr<OnlineQueue> queue;
    std::vector<std::uint8_t> record;
    OnlinePendingPacket pending;
    OnlineCellMap cells;
    RecordingListener listener;
};

}  // namespace

// One request each, on a fresh handler over a queue holding one 300-byte
// record: the result byte, the three answer fields, the payload and whether
// an id list follows.
TEST_F(OnlineRequestHandlerTest, EachRequestGetsItsAnswer) {
    const std::uint32_t recordCrc = payload_crc(record);
    const std::uint32_t talonCrc = payload_crc(listener.talon);
    const std::uint32_t kept1 = 0x11111111u, kept2 = 0x22222222u, kept3 = 0x33333333u;
    struct Case {
        const char* name;
        PacketHeader header;
        std::uint8_t result;
        std::uint32_t answer1, answer2, answer3;
        std::size_t payload;
        bool idList;
    };
    PacketHeader badSignature = request(CMD_PING);
    badSignature.bytes[0] = 'X';
    badSignature.Seal();
    PacketHeader badCheck = request(CMD_PING);
    badCheck.bytes[kCheck] ^= 0xFF;
    const Case cases[] = {
        {"ping", request(CMD_PING), kResultOk, kept1, kept2, kept3, 0, false},
        {"send", request(CMD_SEND), kResultOk, 300, recordCrc, 0, 300, false},
        {"ack, nothing fetched", request(CMD_ACK), kResultOk, 0, kept2, kept3, 0, false},
        {"log", request(CMD_LOG), kResultOk, 0, 0, 0, 0, false},
        {"size", request(CMD_SIZE), kResultOk, 300, 0, kept3, 0, false},
        {"actual of no cell", request(CMD_ACTUAL, 99), kResultOk, 0, 0, 0, 0, false},
        {"button get", request(CMD_BUTTON_GET), kResultOk, 1, kept2, kept3, 0, false},
        {"all readings get", request(CMD_ALL_READINGS_GET), kResultOk, 1, kept2, kept3, 0, false},
        {"button", request(CMD_BUTTON, 5, 2), kResultOk, kept1, kept2, kept3, 0, true},
        {"all readings", request(CMD_ALL_READINGS, 1, 1, 60), kResultOk, kept1, kept2, kept3, 0, true},
        {"one reading", request(CMD_ONE_READING, 0, 3), kResultOk, kept1, kept2, kept3, 0, true},
        {"one reading button", request(CMD_ONE_READING_BUTTON), kResultOk, kept1, kept2, kept3, 0, true},
        {"speed", request(CMD_SPEED, 4, float_bits(12.5f)), kResultOk, kept1, kept2, kept3, 0, false},
        {"talon serialized", request(CMD_TALON_SERIALIZED), kResultOk, 40, talonCrc, 0, 40, false},
        {"talon copied", request(CMD_TALON_COPIED), kResultOk, 40, talonCrc, 0, 40, false},
        {"command 15", request(15), kResultUnknown, kept1, kept2, kept3, 0, false},
        {"signature", badSignature, kResultSignature, kept1, kept2, kept3, 0, false},
        {"check byte", badCheck, kResultCheck, kept1, kept2, kept3, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pending = OnlinePendingPacket();
        OnlineRequestHandler handler = Handler();
        const OnlineAnswer a = handler.Handle(k.header);
        EXPECT_TRUE(a.header.HasSignature());
        EXPECT_TRUE(a.header.IsIntact());
        EXPECT_EQ(a.header.GetCommand(), k.header.GetCommand());
        EXPECT_EQ(0, std::memcmp(a.header.bytes + kParamA, k.header.bytes + kParamA, 12));
        EXPECT_EQ(a.header.bytes[kResult], k.result);
        EXPECT_EQ(a.header.Get(kAnswer1), k.answer1);
        EXPECT_EQ(a.header.Get(kAnswer2), k.answer2);
        EXPECT_EQ(a.header.Get(kAnswer3), k.answer3);
        EXPECT_EQ(a.payload ? a.payload->size() : 0u, k.payload);
        EXPECT_EQ(a.idList, k.idList);
        // The fetched record stays pending for the next request.
        if (k.header.GetCommand() == CMD_SEND) {
            EXPECT_EQ(*a.payload, record);
            queue->Put(record.data(), static_cast<std::uint32_t>(record.size()));
        }
    }
}

// The ids read after an id-list request reach the listener's call of that
// command, with the end time from parameter C (0 and all ones: no end).
TEST_F(OnlineRequestHandlerTest, IdListsReachTheirListenerCall) {
    struct Case {
        PacketHeader header;
        const char* call;
        std::uint32_t value;
        bool ends;
    };
    const Case cases[] = {
        {request(CMD_BUTTON, 5, 2), "button", 5, false},
        {request(CMD_BUTTON, 5, 2, 0xFFFFFFFFu), "button", 5, false},
        {request(CMD_ALL_READINGS, 7, 2, 60), "all readings", 1, true},
        {request(CMD_ALL_READINGS, 0, 2), "all readings", 0, false},
        {request(CMD_ONE_READING, 0, 2), "one reading", 0, false},
        {request(CMD_ONE_READING_BUTTON, 0, 2), "one reading button", 0, false},
    };
    const std::vector<std::uint32_t> ids = {12, 40000};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.call);
        listener = RecordingListener();
        OnlineRequestHandler handler = Handler();
        ASSERT_TRUE(handler.Handle(k.header).idList);
        EXPECT_EQ(listener.call, "");  // nothing before the ids are in
        handler.HandleIds(k.header, ids);
        EXPECT_EQ(listener.call, k.call);
        EXPECT_EQ(listener.value, k.value);
        EXPECT_EQ(listener.ids, ids);
        if (k.ends) {
            EXPECT_LT(listener.until, std::numeric_limits<std::uint64_t>::max());
            EXPECT_GT(listener.until, 0u);
        } else if (k.header.GetCommand() != CMD_ONE_READING && k.header.GetCommand() != CMD_ONE_READING_BUTTON) {
            EXPECT_EQ(listener.until, std::numeric_limits<std::uint64_t>::max());
        }
    }
}

// A speed reaches its source only as a number; a damaged header reaches no
// listener at all.
TEST_F(OnlineRequestHandlerTest, SpeedsThatAreNoNumberAndDamagedHeadersCallNothing) {
    OnlineRequestHandler handler = Handler();
    handler.Handle(request(CMD_SPEED, 4, float_bits(12.5f)));
    EXPECT_EQ(listener.value, 4u);
    ASSERT_TRUE(listener.speed.has_value());
    EXPECT_DOUBLE_EQ(*listener.speed, 12.5);
    for (float f : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        listener = RecordingListener();
        handler.Handle(request(CMD_SPEED, 4, float_bits(f)));
        EXPECT_EQ(listener.call, "");
    }
    PacketHeader spoilt = request(CMD_BUTTON_GET);
    spoilt.bytes[kCheck] ^= 1;
    EXPECT_FALSE(handler.Handle(spoilt).idList);
    spoilt = request(CMD_BUTTON, 1, 2);
    spoilt.bytes[kCheck] ^= 1;
    EXPECT_FALSE(handler.Handle(spoilt).idList);
}

// A connection that floods damaged headers writes one top-level line, then a
// count (once a period and at its end); id-list answers stay below the top
// level, their request line says what came in. The level-1 log keeps each.
TEST_F(OnlineRequestHandlerTest, RepeatedFaultsOfAConnectionAreCountedNotLoggedEach) {
    const auto top_level = [](const log_testing::MainLogCapture& log) {
        std::vector<std::string> lines;
        for (const std::string& t : log.Texts())
            if (t.find("OnlineServer") != std::string::npos) lines.push_back(t.substr(t.find("OnlineServer")));
        return lines;
    };
    PacketHeader xorFault = request(CMD_PING);
    xorFault.bytes[kCheck] ^= 1;
    PacketHeader signFault = request(CMD_PING);
    signFault.bytes[0] ^= 0xFF;
    {
        log_testing::MainLogCapture log;
        {
            OnlineRequestHandler handler = Handler();
            for (int i = 0; i < 5000; ++i) {
                EXPECT_EQ(handler.Handle(i % 7 == 0 ? signFault : xorFault).header.bytes[kResult],
                          i % 7 == 0 ? kResultSignature : kResultCheck);
            }
            EXPECT_EQ(handler.Handle(request(CMD_PING)).header.bytes[kResult], kResultOk);
            handler.Handle(request(CMD_ONE_READING, 3, 2));
            EXPECT_EQ(top_level(log), (std::vector<std::string>{"OnlineServer (37161): received error sign",
                                                                 "OnlineServer (37161): received CMD_ONE_READING (3)"}));
        }
        EXPECT_EQ(top_level(log).back(), "OnlineServer (37161): 4999 more damaged headers");
        EXPECT_EQ(top_level(log).size(), 3u);
    }
    {
        // With a period of zero every later fault brings its count at once.
        log_testing::MainLogCapture log;
        OnlineRequestHandler handler = Handler();
        handler.faultLinePeriod = std::chrono::milliseconds(0);
        for (int i = 0; i < 3; ++i) handler.Handle(xorFault);
        EXPECT_EQ(top_level(log), (std::vector<std::string>{"OnlineServer (37161): received error xor",
                                                             "OnlineServer (37161): 1 more damaged headers",
                                                             "OnlineServer (37161): 1 more damaged headers"}));
    }
    {
        log_testing::MainLogCapture log;
        main_log().SetLevel(1);
        {
            OnlineRequestHandler handler = Handler();
            for (int i = 0; i < 3; ++i) handler.Handle(xorFault);
        }
        int each = 0;
        for (const std::string& t : log.Texts()) each += t.find("received error xor") != std::string::npos ? 1 : 0;
        EXPECT_EQ(each, 3);
    }
}

// The fetched packet belongs to the listener, not to one connection: a new
// handler on the same pending state is sent it again until it is
// acknowledged; the answer counter belongs to the handler.
TEST_F(OnlineRequestHandlerTest, APendingPacketOutlivesItsHandlerAndTheCounterDoesNot) {
    const std::vector<std::uint8_t> second = online_testing::saved_record(280, 8);
    {
        OnlineRequestHandler handler = Handler();
        EXPECT_EQ(*handler.Handle(request(CMD_SEND)).payload, record);
        EXPECT_EQ(handler.Handle(request(CMD_ACTUAL, 1)).header.Get(kAnswer3), 0u);
        EXPECT_EQ(handler.Handle(request(CMD_TALON_COPIED)).header.Get(kAnswer3), 1u);
    }
    queue->Put(second.data(), static_cast<std::uint32_t>(second.size()));
    OnlineRequestHandler next = Handler();
    EXPECT_EQ(next.Handle(request(CMD_ACTUAL, 1)).header.Get(kAnswer3), 0u);
    EXPECT_EQ(*next.Handle(request(CMD_SEND)).payload, record);
    // The queue was empty when the packet was taken: "queue empty".
    EXPECT_EQ(next.Handle(request(CMD_ACK)).header.Get(kAnswer1), 0u);
    EXPECT_EQ(*next.Handle(request(CMD_SEND)).payload, second);
    EXPECT_EQ(next.Handle(request(CMD_ACK)).header.Get(kAnswer1), 0u);
    EXPECT_EQ(next.Handle(request(CMD_SEND)).header.Get(kAnswer1), 0u);
}

// Without a queue the handler answers as for an empty one.
TEST_F(OnlineRequestHandlerTest, NoQueueAnswersEmpty) {
    OnlineRequestHandler handler("37163", &pending, nullptr, &cells, nullptr);
    EXPECT_EQ(handler.Handle(request(CMD_SEND)).header.Get(kAnswer1), 0u);
    EXPECT_EQ(handler.Handle(request(CMD_SIZE)).header.Get(kAnswer1), 0u);
    EXPECT_EQ(handler.Handle(request(CMD_ACK)).header.Get(kAnswer1), 0u);
    EXPECT_EQ(handler.Handle(request(CMD_BUTTON_GET)).header.Get(kAnswer1), 0u);
    EXPECT_EQ(handler.Handle(request(CMD_TALON_SERIALIZED)).header.Get(kAnswer1), 0u);
}
