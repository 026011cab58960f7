#include "modules/exports/export_column_set.h"

#include "core/buffers/data_buffer.h"
#include "platform/base/text_fragments.h"
#include "platform/base/utils_error.h"

ExportColumnSet::ExportColumnSet(const k2210::DataBuffer& buffer, int mode, std::uint8_t flag) {
    const bool arrays = mode == 1;
    const std::size_t n = buffer.GetArrayCount(arrays);
    columns_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto column = std::make_unique<ExportColumn>();
        // A column the buffer counts but cannot show would be written as a
        // column of no values: refuse the export instead.
        if (!column->InitWithTexts(buffer, static_cast<int>(i), arrays, flag != 0))
            throw utils::UtilsError(L"Export error",
                                    format_cstring(L"The buffer has no value array %d", static_cast<int>(i)));
        columns_.push_back(std::move(column));
    }
}
