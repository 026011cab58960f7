#include "services/datadisk/record_converter.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_mutex;
RecordConverterFactory g_factory;

}  // namespace

RecordConverterFactory set_record_converter_factory(RecordConverterFactory factory) {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_factory, std::move(factory));
}

std::unique_ptr<RecordConverter> make_record_converter(const std::wstring& record_path,
                                                       const std::wstring& target_folder,
                                                       const WavExportSettings& settings,
                                                       k2210::ILongProcessListener* listener) {
    RecordConverterFactory factory;
    {
        std::lock_guard lock(g_mutex);
        factory = g_factory;
    }
    if (!factory) return nullptr;
    return factory(record_path, target_folder, settings, listener);
}
