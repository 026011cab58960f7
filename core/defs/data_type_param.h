// The data type of a measurement as a parameter. Its mode (0 to 7) selects
// which codes are offered and accepted and the default; changing the value
// runs the validator, which converts the whole definition (and refuses the
// plain store, since the conversion has written the code already).
#pragma once

#include <cstdint>
#include <vector>

#include "core/defs/data_type.h"
#include "core/params/enum_param_variants.h"
#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace data_type_texts {
TranslatableText& Type();     // "Type"
TranslatableText& Subtype();  // "Subtype"
// The long and the short name of a code; "undef" for a code without one
// (0, 5, 8, 36 to 46 and anything outside 0..54).
TranslatableText& Long(int code);
TranslatableText& Short(int code);
}  // namespace data_type_texts

// The valid and the offered codes of a mode, and its default; false for a
// mode without an entry.
const std::vector<DataType>* data_type_mode_values(std::int32_t mode);
const std::vector<DataType>* data_type_mode_offered(std::int32_t mode);
bool data_type_mode_default(std::int32_t mode, DataType& out);

class ParamDstDataType : public ParamDstEnum<DataType> {
public:
    struct TypeConfig {
        std::int32_t mode = 0;
        CString description;
        bool shortTexts = false;
    };

    ParamDstDataType(std::int32_t* destination, const TypeConfig& config, Hook validator)
        : ParamDstEnum<DataType>(as_enum_field<DataType>(destination)), mode(config.mode),
          description(config.description), shortTexts(config.shortTexts) {
        if (validator) AddValidator(std::move(validator));
    }

    CString GetName() const override;
    CString GetDescription() const override { return description; }
    CString GetHint() const override { return L"type"; }
    // A mode without a table entry throws UnknownConstrain.
    DataType GetDefault() const override;
    const std::vector<DataType>& GetEnumValues() const override;
    const std::vector<DataType>& GetOfferedValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;

    const std::int32_t mode;
    const CString description;
    const bool shortTexts;
};

}  // namespace k2210
