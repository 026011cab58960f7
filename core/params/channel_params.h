// The input channel of a measurement (shown 1-based, optionally after the
// letter of the input group), the switch that measures all channels at once
// and the two identity numbers of a monitoring point.
//
// The two channels of a pair follow each other: choosing the partner's
// channel swaps them, choosing a channel on another board moves the other
// channel onto that board. Each channel reacts through a listener on the
// other one that holds it only weakly, so a pair forms no ownership cycle
// and a released channel is never called.
#pragma once

#include <cstdint>
#include <memory>

#include "core/params/typed_params.h"

namespace k2210 {

// What one channel parameter may choose. `boardSize` 0 counts as 1.
struct ChannelRange {
    // 0 plain, 1 first of a pair, 2 second of a pair, 3 input and 4 output of
    // a frequency response, 5 amplitude-trigger channel of the recorder.
    std::int32_t channelKind = 0;
    std::uint8_t maxIndex = 0;   // highest selectable 0-based index
    std::uint8_t boardSize = 1;  // channels per board
    bool paired = false;         // Check keeps a pair apart and on one board
};

class ParamDstAllChannels : public ParamDstBoolYesNo {
public:
    using ParamDstBoolYesNo::ParamDstBoolYesNo;
    CString GetName() const override;
    bool GetDefault() const override { return false; }
    VariableList GetAllowedValues() const override;
};

class ParamDstChannel : public ParamDstTemplate<unsigned char> {
    struct Token {
        explicit Token() = default;
    };

public:
    // A channel; with a partner the two are linked both ways (see above).
    static std::shared_ptr<ParamDstChannel> Create(unsigned char* destination, const ChannelRange& range,
                                                   std::shared_ptr<const ParamDstUInt32Common> group = {},
                                                   std::shared_ptr<const ParamDstAllChannels> allChannels = {},
                                                   std::shared_ptr<ParamDstChannel> partner = {});

    ParamDstChannel(Token, unsigned char* destination, const ChannelRange& range,
                    std::shared_ptr<const ParamDstUInt32Common> group,
                    std::shared_ptr<const ParamDstAllChannels> allChannels, std::shared_ptr<ParamDstChannel> partner);

    bool IsActive() const override;
    bool IsEditable() const override;
    CString GetName() const override;
    CString GetKey() const override;
    CString GetHint() const override { return L"ch"; }
    VariableList GetAllowedValues() const override;
    unsigned char GetDefault() const override { return 0; }
    CString ValueToText(const unsigned char& value) const override;
    unsigned char TextToValue(const CString& text) const override;
    void Check(const unsigned char& value) const override;

    // The other channel of the pair changed from `old` to `now`.
    bool OnPartnerChanged(const unsigned char& now, const unsigned char& old);

    const std::int32_t channelKind;
    const std::uint8_t maxIndex;
    const std::uint8_t boardSize;
    const bool paired;
    // The set's group parameter (its value text is the group letter), may be empty.
    const std::shared_ptr<const ParamDstUInt32Common> group;
    const std::shared_ptr<const ParamDstAllChannels> allChannels;
    const std::shared_ptr<ParamDstChannel> partner;
};

class ParamDstMachineId : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    CString GetName() const override;
    unsigned int GetDefault() const override { return 0; }
    void Check(const unsigned int&) const override {}
    VariableList GetAllowedValues() const override;
};

class ParamDstMachinePartId : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    CString GetName() const override;
    unsigned int GetDefault() const override { return 0; }
    void Check(const unsigned int&) const override {}
    VariableList GetAllowedValues() const override;
};

}  // namespace k2210
