#include "measure/engine/multiplexer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A device peer: records the commands, acknowledges all but the refused ones.
class FakeLink : public MultiplexerLink {
public:
    bool Reserve(bool) override { return reservable; }
    void Release(bool) override {}
    bool SendAck(const std::string& command, bool, bool) override {
        sent.push_back(command);
        return refused.count(command) == 0;
    }
    std::vector<std::string> sent;
    std::set<std::string> refused;
    bool reservable = true;
};

TEST(Multiplexer, CommandSequences) {
    auto owned = std::make_unique<FakeLink>();
    FakeLink& link = *owned;
    Multiplexer m(std::move(owned));
    const std::uint8_t icp[4] = {1, 0, 1, 0};

    // First switch: INIT, the position, two commands per channel (power on
    // only after AC coupling, off before DC coupling).
    ASSERT_TRUE(m.SelectChannel(0, 1, icp));
    EXPECT_EQ(link.sent, (std::vector<std::string>{"INIT;", "MPX:0,ff;", "ACDC:0,0;", "ICP:0,1;", "ICP:1,0;",
                                                    "ACDC:1,1;", "ACDC:2,0;", "ICP:2,1;", "ICP:3,0;", "ACDC:3,1;"}));
    // Same coupling, another position: only the position, 3 as 3 and fc.
    link.sent.clear();
    ASSERT_TRUE(m.SelectChannel(3, 1, icp));
    EXPECT_EQ(link.sent, (std::vector<std::string>{"MPX:3,fc;"}));
    EXPECT_EQ(m.Position(), 3);
    // Several boards per position: no coupling commands even when they change.
    link.sent.clear();
    const std::uint8_t none[4] = {};
    ASSERT_TRUE(m.SelectChannel(4, 2, none));
    EXPECT_EQ(link.sent, (std::vector<std::string>{"MPX:4,fb;"}));
    // A refused position leaves the device uninitialised: the next switch starts with INIT.
    link.sent.clear();
    link.refused = {"MPX:5,fa;"};
    EXPECT_FALSE(m.SelectChannel(5, 2, none));
    EXPECT_FALSE(m.Initialised());
    EXPECT_EQ(m.Position(), 4);
    link.refused.clear();
    link.sent.clear();
    ASSERT_TRUE(m.SelectChannel(5, 2, none));
    EXPECT_EQ(link.sent.front(), "INIT;");
    // A port in use counts as a failed switch.
    link.reservable = false;
    EXPECT_FALSE(m.SelectChannel(6, 2, none));
}

TEST(Multiplexer, NoneWithoutAPortOrALink) {
    EXPECT_FALSE(multiplexer_enabled());
    EXPECT_EQ(CreateMultiplexer(), nullptr);
    Multiplexer unlinked{std::unique_ptr<MultiplexerLink>()};
    const std::uint8_t none[4] = {};
    EXPECT_FALSE(unlinked.SelectChannel(0, 1, none));
}

}  // namespace
