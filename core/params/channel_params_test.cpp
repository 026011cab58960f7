#include "core/params/channel_params.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

// The input group as the recorder's set shows it: a letter, hidden while
// there is only group A.
class GroupLetter : public ParamDstUInt32Common {
public:
    GroupLetter(unsigned int* d, unsigned int maxGroup) : ParamDstUInt32Common(d), maxGroup(maxGroup) {}
    bool IsActive() const override { return maxGroup > 0 || *destination != 0; }
    CString GetName() const override { return L"Group"; }
    unsigned int GetDefault() const override { return 0; }
    void Check(const unsigned int&) const override {}
    VariableList GetAllowedValues() const override { return {}; }
    CString ValueToText(const unsigned int& v) const override { return CString(std::wstring(1, L'A' + v)); }
    unsigned int maxGroup;
};

// A pair on boards of four: R is the second channel, linked to P.
struct Pair {
    unsigned char p = 5, r = 4;
    std::shared_ptr<ParamDstChannel> partner, reacting;
    explicit Pair(bool paired) {
        partner = ParamDstChannel::Create(&p, ChannelRange{1, 7, 4, paired});
        reacting = ParamDstChannel::Create(&r, ChannelRange{2, 7, 4, paired}, {}, {}, partner);
    }
};

template <class E>
bool refuses(ParamDstChannel& c, unsigned char v) {
    try {
        c.Set(v);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST(ChannelParam, UnpairedChannelsSwapOrFollowOntoTheOtherBoard) {
    Pair a(false);
    a.reacting->Set(5);  // the partner's channel: the two swap
    EXPECT_EQ(a.r, 5);
    EXPECT_EQ(a.p, 4);

    Pair b(false);
    b.partner->Set(1);  // another board: R moves to its first channel
    EXPECT_EQ(b.r, 0);

    Pair c(false);
    c.partner->Set(0);  // the partner took the first channel: R takes the second
    EXPECT_EQ(c.r, 1);
}

TEST(ChannelParam, PairedChannelsRefuseCollidingValues) {
    Pair a(true);
    EXPECT_TRUE(refuses<Exceptions::MustBeNotEq>(*a.reacting, 5));
    EXPECT_TRUE(refuses<Exceptions::MustBeGreaterOrEq>(*a.reacting, 1));  // board 4 to 7
    EXPECT_EQ(a.r, 4);                                                    // refused values leave the field
    EXPECT_NO_THROW(a.reacting->Set(6));
    EXPECT_EQ(a.r, 6);
    EXPECT_TRUE(refuses<Exceptions::MustBeLessOrEq>(*a.partner, 8));  // beyond the highest index
    try {
        a.reacting->Check(5);
    } catch (const Exceptions::MustBeNotEq& e) {
        EXPECT_EQ(e.limitText, CString(L"Channel A"));
    }
}

TEST(ChannelParam, TextsWithAndWithoutGroup) {
    unsigned int g = 1;
    auto group = std::make_shared<GroupLetter>(&g, 2);
    unsigned char v = 2;
    auto c = ParamDstChannel::Create(&v, ChannelRange{0, 7, 4, false}, group);
    EXPECT_EQ(c->GetValueText(), CString(L"B3"));
    EXPECT_EQ(c->TextToValue(L"3"), 2);
    EXPECT_EQ(c->TextToValue(L"256"), 255);
    for (const wchar_t* bad : {L"B3", L"0", L"257", L"", L"x"}) {
        EXPECT_THROW(c->TextToValue(bad), Exceptions::InvalidText) << bad;
    }
    group->maxGroup = 0;
    g = 0;
    EXPECT_EQ(c->GetValueText(), CString(L"3"));

    EXPECT_EQ(c->GetHint(), CString(L"ch"));
    EXPECT_EQ(c->GetAllowedValues().size(), 8u);
    struct Kind {
        std::int32_t kind;
        const wchar_t* name;
        const wchar_t* key;
    } kinds[] = {{0, L"Channel", L"channel"},     {1, L"Channel A", L"channel_1"}, {2, L"Channel B", L"channel_2"},
                 {3, L"Input", L"channel_1"},     {4, L"Output", L"channel_2"},
                 {5, L"Ampl Trig Channel", L"channel"}};
    for (const Kind& k : kinds) {
        auto p = ParamDstChannel::Create(&v, ChannelRange{k.kind, 7, 4, false});
        EXPECT_EQ(p->GetName(), CString(k.name));
        EXPECT_EQ(p->GetKey(), CString(k.key));
    }
    auto odd = ParamDstChannel::Create(&v, ChannelRange{9, 7, 4, false});
    EXPECT_THROW(odd->GetName(), Exceptions::UnknownConstrain);
    EXPECT_EQ(odd->GetKey(), CString(L"channel"));
}

TEST(ChannelParam, ShownAndEditable) {
    unsigned char v = 0;
    bool all = false;
    auto allChannels = std::make_shared<ParamDstAllChannels>(&all);
    auto single = ParamDstChannel::Create(&v, ChannelRange{0, 0, 4, false}, {}, allChannels);
    EXPECT_FALSE(single->IsActive());
    EXPECT_TRUE(single->IsEditable());
    allChannels->Set(true);
    EXPECT_FALSE(single->IsEditable());
    auto many = ParamDstChannel::Create(&v, ChannelRange{0, 3, 4, false});
    EXPECT_TRUE(many->IsActive());
    EXPECT_EQ(allChannels->GetName(), CString(L"All Channels"));
    EXPECT_FALSE(allChannels->GetDefault());
}

TEST(ChannelParam, BoardSizeZeroCountsAsOne) {
    unsigned char p = 0, r = 1;
    auto partner = ParamDstChannel::Create(&p, ChannelRange{1, 3, 0, true});
    auto reacting = ParamDstChannel::Create(&r, ChannelRange{2, 3, 0, true}, {}, {}, partner);
    EXPECT_EQ(reacting->boardSize, 1);
    EXPECT_THROW(reacting->Check(1), Exceptions::MustBeLessOrEq);  // the partner's board is channel 0 alone
    EXPECT_THROW(reacting->Check(0), Exceptions::MustBeNotEq);
}

TEST(ChannelParam, ThePairHooksOutliveNeitherChannel) {
    unsigned char p = 5, r = 4;
    std::weak_ptr<ParamDstChannel> gone;
    auto partner = ParamDstChannel::Create(&p, ChannelRange{1, 7, 4, false});
    {
        auto reacting = ParamDstChannel::Create(&r, ChannelRange{2, 7, 4, false}, {}, {}, partner);
        gone = reacting;
    }
    EXPECT_TRUE(gone.expired());  // the partner's hook does not keep it
    partner->Set(1);              // and no longer reaches it
    EXPECT_EQ(r, 4);

    std::weak_ptr<ParamDstChannel> first;
    {
        unsigned char a = 0, b = 1;
        auto x = ParamDstChannel::Create(&a, ChannelRange{1, 7, 4, false});
        auto y = ParamDstChannel::Create(&b, ChannelRange{2, 7, 4, false}, {}, {}, x);
        first = x;
    }
    EXPECT_TRUE(first.expired());  // no cycle between the two
}

TEST(MachineIds, AnyNumberAndTheUserItem) {
    unsigned int id = 7;
    ParamDstMachineId machine(&id);
    ParamDstMachinePartId part(&id);
    EXPECT_EQ(machine.GetName(), CString(L"Machine Id"));
    EXPECT_EQ(part.GetName(), CString(L"Machine Part Id"));
    EXPECT_NO_THROW(machine.Set(4294967295u));
    const VariableList items = part.GetAllowedValues();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1]->IsUser());
    part.SetDefault();
    EXPECT_EQ(id, 0u);
}

}  // namespace
}  // namespace k2210
