#include "modules/exports/record_encoder_converter.h"

#include <vector>

#include "core/files/filesystem.h"
#include "host/file_io.h"
#include "core/files/paths.h"
#include "measure/frames/raw_frame_decoder.h"
#include "project/recorder/record_file.h"
#include "platform/files/file_ops.h"

namespace Tools {

namespace {

// Folder and last name of a path ('/' or '\\').
void split_path(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    std::size_t end = path.size();
    while (end > 0 && host::is_path_sep(path[end - 1])) --end;
    std::size_t cut = end;
    while (cut > 0 && !host::is_path_sep(path[cut - 1])) --cut;
    name = path.substr(cut, end - cut);
    folder = path.substr(0, cut > 0 ? cut - 1 : 0);
}

}  // namespace

std::shared_ptr<k2210::Converter> RecordConverterCreator::Create(const std::wstring& source,
                                                                 const std::wstring& target,
                                                                 k2210::ILongProcessListener* listener) {
    if (!factory_) return nullptr;
    std::shared_ptr<Encoder> encoder = factory_->Create();
    if (!encoder) return nullptr;
    const std::wstring path = encoder->FileName(target);
    return std::make_shared<RecordConverter>(source, path, listener, std::move(encoder));
}

std::uint64_t RecordConverter::GetSize() {
    return k2210::file_size(k2210::join_path(source, k2210::recorder_files::kData));
}

k2210::Ret RecordConverter::Run() {
    if (!encoder_) return k2210::BadArg;
    if (k2210::waccess_exists(target)) {
        if (!askOverwrite || !askOverwrite(k2210::file_name_of(target))) return k2210::NoError;
        utils::set_creation_time_now(CString(target));
    }
    std::wstring folder, name;
    split_path(source, folder, name);
    RecordFile record;
    if (!record.Open(folder, name, false) || !record.StartReading(0)) {
        record.Close();
        return k2210::Read;
    }
    const k2210::raw::RecordingSetup setup = record.PlaybackSetup();
    k2210::Ret result = encoder_->Begin(target, setup);
    if (result == k2210::NoError) {
        RawFrameDecoder decoder;
        decoder.Reset();
        const std::uint64_t blockBytes = record.GetBlockBytes();
        if (!decoder.Setup(setup, record.HeaderAtStart(), false, false) || blockBytes != decoder.FrameSize()) {
            result = k2210::Ret::Conversion;
        } else {
            std::vector<std::uint8_t> block(blockBytes, 0);
            const std::uint64_t count = record.GetBlockCount();
            for (std::uint64_t k = 0; k < count; ++k) {
                if (!record.ReadBlock(block.data(), static_cast<std::uint32_t>(blockBytes))) {
                    result = k2210::Read;
                    break;
                }
                if (decoder.CheckHeader(block.data()) != 0) {
                    result = k2210::Ret::Conversion;
                    break;
                }
                decoder.DecodeFrame(block.data());
                if ((result = encoder_->Encode(decoder)) != k2210::NoError) break;
                if (Cancelled()) {
                    record.Close();
                    return k2210::NoError;  // the encoder is not ended
                }
                if (listener) listener->AddDone(blockBytes);
            }
        }
        if (result == k2210::NoError) result = encoder_->End() ? k2210::Write : k2210::NoError;
    }
    record.Close();
    return result;
}

}  // namespace Tools
