#include "core/params/detection_params.h"

#include <gtest/gtest.h>

#include "core/io/stream.h"

namespace k2210 {
namespace {

template <class E>
std::vector<int> items(const Param& p) {
    std::vector<int> out;
    for (const VariablePtr& v : p.GetAllowedValues()) {
        const auto* typed = dynamic_cast<const VariableTemplate<E>*>(v.get());
        out.push_back(typed ? static_cast<int>(typed->value) : -1);
    }
    return out;
}

TEST(DetectionParams, OverallDetection) {
    std::int32_t field = 8;
    ParamDstDetectType detect(&field);
    EXPECT_EQ(detect.GetName(), L"Detect Type");
    EXPECT_EQ(detect.GetHint(), L"detect");
    EXPECT_EQ(detect.GetKey(), L"Detect Type");
    EXPECT_EQ(detect.GetValueText(), L"undef");
    detect.Validate();
    EXPECT_EQ(field, 0);
    EXPECT_EQ(items<DetectTypes>(detect), (std::vector<int>{0, 6, 7, 1, 2, 5, 3, 4}));
    detect.SetFromText(L"Crest");
    EXPECT_EQ(field, 3);
    EXPECT_THROW(detect.SetFromText(L"0-P"), Exceptions::InvalidText);
    EXPECT_THROW(detect.SetFromText(L"PEAK"), Exceptions::InvalidText);
    EXPECT_EQ(field, 3);

    field = 7;
    std::vector<std::uint8_t> bytes;
    StreamMem out;
    ASSERT_TRUE(out.AttachVector(&bytes));
    ASSERT_TRUE(detect.Write(out));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{7, 0, 0, 0}));
}

TEST(DetectionParams, GraphDetectionWithAndWithoutUndef) {
    std::int32_t field = 0;
    ParamDstValueType plain(&field, false);
    EXPECT_EQ(plain.GetKey(), L"detect");
    EXPECT_EQ(plain.GetValueText(), L"undef");
    EXPECT_THROW(plain.CheckOwn(), Exceptions::InvalidValue);
    EXPECT_EQ(items<ValueTypes>(plain), (std::vector<int>{3, 1, 2, 0}));
    plain.Validate();
    EXPECT_EQ(field, 3);
    EXPECT_EQ(items<ValueTypes>(plain), (std::vector<int>{3, 1, 2}));
    EXPECT_THROW(plain.SetFromKey(L"0"), Exceptions::InvalidValue);
    EXPECT_EQ(field, 3);
    field = 2;
    EXPECT_EQ(plain.GetValueKey(), L"2");
    plain.SetFromKey(L"3");
    EXPECT_EQ(field, 3);

    const bool allowed = true;
    ParamDstValueType withUndef(&field, allowed);
    withUndef.SetDefault();
    EXPECT_EQ(field, 0);
    EXPECT_EQ(withUndef.GetValueText(), L"undef");
    EXPECT_NO_THROW(withUndef.CheckOwn());
    EXPECT_EQ(items<ValueTypes>(withUndef), (std::vector<int>{3, 1, 2, 0}));
    // RMS is one word for both detections.
    EXPECT_EQ(withUndef.GetEnumTexts()[3], ParamDstDetectType(&field).GetEnumTexts()[0]);
}

}  // namespace
}  // namespace k2210
