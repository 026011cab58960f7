#include "core/defs/data_type_param.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/defs/definition_builders.h"
#include "core/defs/param_set.h"

namespace k2210 {
namespace {

using Conditions = DataCellTypeParam::ParamsConditions;

std::vector<int> items(const Param& p) {
    std::vector<int> out;
    for (const VariablePtr& v : p.GetAllowedValues()) {
        const auto* typed = dynamic_cast<const VariableTemplate<DataType>*>(v.get());
        out.push_back(typed ? static_cast<int>(typed->value) : -1);
    }
    return out;
}

std::vector<int> ints(const std::vector<DataType>& v) { return std::vector<int>(v.begin(), v.end()); }

std::shared_ptr<ParamDstDataType> type_param(std::int32_t* field, std::int32_t mode, bool shortTexts = false) {
    ParamDstDataType::TypeConfig config;
    config.mode = mode;
    config.shortTexts = shortTexts;
    return std::make_shared<ParamDstDataType>(field, config, nullptr);
}

TEST(DataTypeParam, ModesOfferAcceptAndDefault) {
    std::int32_t field = 19;
    auto octave = type_param(&field, 3);
    EXPECT_EQ(items(*octave), (std::vector<int>{19, 20, 21}));
    EXPECT_EQ(octave->GetDefault(), DataTypeOctave);
    EXPECT_EQ(octave->GetName(), L"Type");
    EXPECT_EQ(octave->GetHint(), L"type");

    field = 11;
    EXPECT_THROW(type_param(&field, 0)->CheckOwn(), Exceptions::InvalidValue);

    field = 52;
    auto mode1 = type_param(&field, 1);
    EXPECT_NO_THROW(mode1->CheckOwn());
    const std::vector<int> list = items(*mode1);
    ASSERT_EQ(list.size(), 32u);  // the 31 offered codes, then the current one
    EXPECT_EQ(list.back(), 52);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end() - 1), ints(*data_type_mode_offered(1)));

    field = 20;
    EXPECT_NO_THROW(type_param(&field, 4)->CheckOwn());
    EXPECT_EQ(items(*type_param(&field, 4)).back(), 20);  // valid but not offered

    auto mode5 = type_param(&field, 5);
    EXPECT_EQ(mode5->GetName(), L"Subtype");
    EXPECT_EQ(ints(mode5->GetOfferedValues()), (std::vector<int>{1, 12, 53, 6, 15, 17}));
    auto mode6 = type_param(&field, 6);
    EXPECT_EQ(mode6->GetName(), L"Subtype");
    EXPECT_EQ(ints(mode6->GetEnumValues()), (std::vector<int>{4, 13, 49, 9, 29}));
    EXPECT_EQ(mode6->GetDefault(), DataTypeSpec);
    EXPECT_EQ(type_param(&field, 7)->GetDefault(), DataTypeStat);
    EXPECT_EQ(ints(*data_type_mode_values(7)).back(), 32);
    EXPECT_EQ(ints(*data_type_mode_values(4)).front(), 54);

    // A mode without tables.
    field = 1;
    auto unknown = type_param(&field, 8);
    EXPECT_THROW(unknown->GetDefault(), Exceptions::UnknownConstrain);
    EXPECT_THROW(unknown->CheckOwn(), Exceptions::UnknownConstrain);
    EXPECT_NO_THROW(unknown->Validate());
    EXPECT_EQ(field, 1);
}

TEST(DataTypeParam, LongAndShortTexts) {
    std::int32_t field = 12;
    auto shortTexts = type_param(&field, 1, true);
    EXPECT_EQ(shortTexts->GetValueText(), L"g-demod ");
    const std::pair<int, const wchar_t*> shortCases[] = {{1, L""}, {50, L"vorn "}, {53, L"vfd bearing"}, {4, L"spec"}};
    for (const auto& [code, text] : shortCases) {
        field = code;
        EXPECT_EQ(shortTexts->GetValueText(), text) << code;
    }
    auto longTexts = type_param(&field, 1);
    field = 12;
    EXPECT_EQ(longTexts->GetValueText(), L"g-demod overall");
    for (int code : {0, 5, 8, 40, 60, -1}) {
        field = code;
        EXPECT_EQ(longTexts->GetValueText(), L"undef") << code;
    }
    EXPECT_EQ(longTexts->TextToValue(L"undef"), 0);
    EXPECT_EQ(longTexts->TextToValue(L"orbit"), DataTypeOrbit);
    EXPECT_THROW(longTexts->TextToValue(L"no such type"), Exceptions::InvalidText);
    field = 4;
    EXPECT_EQ(longTexts->GetValueKey(), L"4");
}

TEST(DataTypeParam, ChangingTheTypeConvertsTheDefinition) {
    auto conditions = std::make_shared<Conditions>();
    DataCellTypeParam d = make_definition(1);
    ParamList set = d.BuildParamSet(conditions, true);
    auto type = std::dynamic_pointer_cast<ParamDstDataType>(set.front());
    ASSERT_TRUE(type);
    int listenerRuns = 0;
    type->AddListener([&](const DataType&, const DataType&) {
        ++listenerRuns;
        return true;
    });
    type->Set(DataTypeSpec);
    EXPECT_EQ(d.type, DataTypeSpec);
    EXPECT_EQ(d.params.spec.lines, DataCellTypeParam(make_definition(4)).params.spec.lines);
    EXPECT_EQ(listenerRuns, 0);
    // The list held here is the old one, untouched by the hook.
    EXPECT_EQ(set.front(), type);
}

TEST(DataTypeParam, ValidationConvertsToTheModesType) {
    auto conditions = std::make_shared<Conditions>();
    conditions->mode = 3;
    DataCellTypeParam d = make_definition(1);
    ParamList set = d.BuildParamSet(conditions, true);
    set.front()->Validate();
    EXPECT_EQ(d.type, DataTypeOctave);

    int validatorRuns = 0;
    DataCellTypeParam level = make_definition(20);
    set = level.BuildParamSet(conditions, true);
    auto type = std::dynamic_pointer_cast<ParamDstDataType>(set.front());
    ASSERT_TRUE(type);
    type->AddValidator([&](const DataType&, const DataType&) {
        ++validatorRuns;
        return true;
    });
    type->SetFromKey(L"19");
    EXPECT_EQ(level.type, DataTypeOctave);
    EXPECT_EQ(validatorRuns, 0);  // the converting validator refused first
}

}  // namespace
}  // namespace k2210
