// The conversion of a recording to a WAV file as a long operation. The
// analyser installs the real converter; until then there is none and a
// conversion is refused (logged), never faked.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/files/long_process.h"

struct WavExportSettings;

class RecordConverter : public k2210::LongProcess {
public:
    RecordConverter(std::wstring record_path, std::wstring target_folder, const WavExportSettings& settings,
                    k2210::ILongProcessListener* listener)
        : LongProcess(listener),
          record_path(std::move(record_path)),
          target_folder(std::move(target_folder)),
          settings(settings) {}

    std::wstring record_path;
    std::wstring target_folder;
    const WavExportSettings& settings;
    // Set by Run when samples were clipped.
    bool overload = false;
};

using RecordConverterFactory = std::function<std::unique_ptr<RecordConverter>(
    const std::wstring& record_path, const std::wstring& target_folder, const WavExportSettings& settings,
    k2210::ILongProcessListener* listener)>;

// Installs the converter's maker (empty: none). Returns the previous one.
RecordConverterFactory set_record_converter_factory(RecordConverterFactory factory);
// A converter from the installed maker; null when none is installed.
std::unique_ptr<RecordConverter> make_record_converter(const std::wstring& record_path,
                                                       const std::wstring& target_folder,
                                                       const WavExportSettings& settings,
                                                       k2210::ILongProcessListener* listener);
