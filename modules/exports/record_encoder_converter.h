// One recorder project turned into another file format: its raw blocks are
// decoded and handed to an encoder block by block. The creator makes one
// converter per project for the batch conversion k2210::Conversion.
#pragma once

#include <memory>
#include <string>

#include "core/files/long_process.h"
#include "modules/exports/encoder_csv.h"
#include "modules/exports/overwrite_question.h"

namespace Tools {

class RecordConverter : public k2210::Converter {
public:
    RecordConverter(std::wstring source, std::wstring target, k2210::ILongProcessListener* listener,
                    std::shared_ptr<Encoder> encoder)
        : Converter(std::move(source), std::move(target), listener), encoder_(std::move(encoder)) {}

    // 0 done, skipped or cancelled; 25 the project cannot be opened or read;
    // 22 a block's frame header is invalid; else the encoder's code.
    k2210::Ret Run() override;
    // The size of the project's "data" file (0 when missing).
    std::uint64_t GetSize() override;

    // Asked when the target exists; the user dialogs' Yes/No unless replaced.
    OverwriteQuestion askOverwrite = ask_overwrite;

private:
    std::shared_ptr<Encoder> encoder_;
};

class RecordConverterCreator : public k2210::ConverterCreator {
public:
    explicit RecordConverterCreator(std::shared_ptr<EncoderCreator> factory) : factory_(std::move(factory)) {}
    // The target is the encoder's file name for `target`.
    std::shared_ptr<k2210::Converter> Create(const std::wstring& source, const std::wstring& target,
                                             k2210::ILongProcessListener* listener) override;

private:
    std::shared_ptr<EncoderCreator> factory_;
};

}  // namespace Tools
