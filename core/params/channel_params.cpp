#include "core/params/channel_params.h"

#include <algorithm>
#include <stdexcept>

#include "core/num/number_parsing.h"
#include "core/params/meas_param_texts.h"

namespace k2210 {

namespace {

VariableList zero_and_user_item() {
    const unsigned int zero = 0;
    return MakeChoiceList(&zero, &zero + 1, true);
}

}  // namespace

CString ParamDstAllChannels::GetName() const { return meas_param_texts::AllChannels().Current(); }

VariableList ParamDstAllChannels::GetAllowedValues() const {
    const bool values[] = {false, true};
    return MakeChoiceList(std::begin(values), std::end(values), false);
}

std::shared_ptr<ParamDstChannel> ParamDstChannel::Create(unsigned char* destination, const ChannelRange& range,
                                                         std::shared_ptr<const ParamDstUInt32Common> group,
                                                         std::shared_ptr<const ParamDstAllChannels> allChannels,
                                                         std::shared_ptr<ParamDstChannel> partner) {
    auto self = std::make_shared<ParamDstChannel>(Token{}, destination, range, std::move(group),
                                                  std::move(allChannels), partner);
    if (partner) {
        // Each reacts to the other; neither hook keeps the other channel alive.
        std::weak_ptr<ParamDstChannel> weakSelf = self;
        partner->AddListener([weakSelf](const unsigned char& now, const unsigned char& old) {
            if (auto reacting = weakSelf.lock()) reacting->OnPartnerChanged(now, old);
            return true;
        });
        std::weak_ptr<ParamDstChannel> weakPartner = partner;
        self->AddListener([weakPartner](const unsigned char& now, const unsigned char& old) {
            if (auto reacting = weakPartner.lock()) reacting->OnPartnerChanged(now, old);
            return true;
        });
    }
    return self;
}

ParamDstChannel::ParamDstChannel(Token, unsigned char* destination, const ChannelRange& range,
                                 std::shared_ptr<const ParamDstUInt32Common> group,
                                 std::shared_ptr<const ParamDstAllChannels> allChannels,
                                 std::shared_ptr<ParamDstChannel> partner)
    : ParamDstTemplate<unsigned char>(destination),
      channelKind(range.channelKind),
      maxIndex(range.maxIndex),
      boardSize(std::max<std::uint8_t>(range.boardSize, 1)),  // the board arithmetic divides by it
      paired(range.paired),
      group(std::move(group)),
      allChannels(std::move(allChannels)),
      partner(std::move(partner)) {}

bool ParamDstChannel::IsActive() const { return maxIndex > 0 || *destination != 0; }

bool ParamDstChannel::IsEditable() const { return !(allChannels && *allChannels->GetDestination()); }

CString ParamDstChannel::GetName() const {
    switch (channelKind) {
        case 0: return meas_param_texts::Channel().Current();
        case 1: return meas_param_texts::ChannelA().Current();
        case 2: return meas_param_texts::ChannelB().Current();
        case 3: return meas_param_texts::FrespInput().Current();
        case 4: return meas_param_texts::FrespOutput().Current();
        case 5: return meas_param_texts::TresholdChannel().Current();
        default: throw Exceptions::UnknownConstrain(nullptr);  // a name of its own would recurse
    }
}

CString ParamDstChannel::GetKey() const {
    switch (channelKind) {
        case 1:
        case 3: return L"channel_1";
        case 2:
        case 4: return L"channel_2";
        default: return L"channel";
    }
}

VariableList ParamDstChannel::GetAllowedValues() const {
    VariableList list;
    for (unsigned int i = 0; i <= maxIndex; ++i)
        list.push_back(std::make_shared<VariableTemplate<unsigned char>>(static_cast<unsigned char>(i)));
    return list;
}

CString ParamDstChannel::ValueToText(const unsigned char& value) const {
    CString text;
    text.Format(L"%u", static_cast<unsigned int>(value) + 1);
    if (group && group->IsActive()) return group->GetValueText() + text;
    return text;
}

unsigned char ParamDstChannel::TextToValue(const CString& text) const {
    std::uint32_t n = 0;
    try {
        n = text_to_uint32(text.str());
    } catch (const std::exception&) {
        throw Exceptions::InvalidText(this);
    }
    if (n < 1 || n > 256) throw Exceptions::InvalidText(this);
    return static_cast<unsigned char>(n - 1);
}

void ParamDstChannel::Check(const unsigned char& value) const {
    auto text_of = [this](int index) { return ValueToText(static_cast<unsigned char>(std::min(index, 255))); };
    if (value > maxIndex) throw Exceptions::MustBeLessOrEq(this, text_of(maxIndex));
    if (!paired || !partner) return;
    const int p = *partner->GetDestination();
    if (value == p) throw Exceptions::MustBeNotEq(this, partner->GetName());
    const int first = p / boardSize * boardSize;
    const int last = first + boardSize - 1;
    if (value < first) throw Exceptions::MustBeGreaterOrEq(this, text_of(first));
    if (value > last) throw Exceptions::MustBeLessOrEq(this, text_of(last));
}

bool ParamDstChannel::OnPartnerChanged(const unsigned char& now, const unsigned char& old) {
    const unsigned int own = *destination;
    if (now == own) {
        Set(old);  // the two swap
        return true;
    }
    if (now / boardSize == own / boardSize) return true;
    // Onto the partner's board: its first channel, or its second when the
    // partner took the first.
    unsigned int target = now / boardSize * boardSize;
    if (now % boardSize == 0) target += 1;
    Set(static_cast<unsigned char>(std::min(target, 255u)));
    return true;
}

CString ParamDstMachineId::GetName() const { return meas_param_texts::MachineId().Current(); }
VariableList ParamDstMachineId::GetAllowedValues() const { return zero_and_user_item(); }

CString ParamDstMachinePartId::GetName() const { return meas_param_texts::MachinePartId().Current(); }
VariableList ParamDstMachinePartId::GetAllowedValues() const { return zero_and_user_item(); }

}  // namespace k2210
