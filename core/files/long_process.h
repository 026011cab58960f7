// Long file jobs (copy, delete, import, convert) run once on a worker thread,
// reporting bytes to a listener and stopping when its cancel flag is set. A
// failure leaves the primitives' record and, for `CopierEx`, a text naming
// the failing step. Every job works in the safe file protocol.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/filesystem.h"
#include "core/ret.h"

namespace k2210 {

class LongProcess {
public:
    explicit LongProcess(ILongProcessListener* listener) : listener(listener) {}
    virtual ~LongProcess() = default;
    LongProcess(const LongProcess&) = delete;
    LongProcess& operator=(const LongProcess&) = delete;
    // 0 also when the job stopped on the cancel flag.
    virtual Ret Run() = 0;

    FilesystemError error;
    std::wstring failure_text;
    ILongProcessListener* listener;

protected:
    bool Cancelled() const { return listener && listener->cancel; }
    void ResetListener(std::uint64_t total) {
        if (!listener) return;
        listener->Reset(total);
        listener->OnProgress();
    }
};

// Copies the named entries of one folder into another.
class Copier : public LongProcess {
public:
    Copier(std::wstring source_folder, std::wstring target_folder, const std::vector<std::wstring>* names,
           bool fat32_check, ILongProcessListener* listener)
        : LongProcess(listener), source_folder(std::move(source_folder)), target_folder(std::move(target_folder)),
          names(names), fat32_check(fat32_check) {}
    Ret Run() override;

    std::wstring source_folder;
    std::wstring target_folder;
    const std::vector<std::wstring>* names;
    bool fat32_check;
};

// Copies (source, target) pairs; a failure names its step in `failure_text`:
// source, line break, target, line break, step name.
class CopierEx : public LongProcess {
public:
    CopierEx(std::vector<std::pair<std::wstring, std::wstring>> pairs, bool fat32_check,
             ILongProcessListener* listener)
        : LongProcess(listener), pairs(std::move(pairs)), fat32_check(fat32_check) {}
    Ret Run() override;
    virtual Ret Prepare() { return NoError; }
    virtual Ret OnCopyBegin(const std::wstring& /*source*/, const std::wstring& /*target*/) { return NoError; }
    virtual Ret OnCopyEnd(const std::wstring& /*source*/, const std::wstring& /*target*/) { return NoError; }

    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    bool fat32_check;

private:
    Ret Fail(const std::wstring& source, const std::wstring& target, const wchar_t* step, Ret code);
};

// Deletes the named entries in one or two folders (either may be none or empty).
class Deleter : public LongProcess {
public:
    Deleter(const std::wstring* first_folder, const std::wstring* second_folder,
            const std::vector<std::wstring>* names, ILongProcessListener* listener)
        : LongProcess(listener), first_folder(first_folder), second_folder(second_folder), names(names) {}
    Ret Run() override;

    const std::wstring* first_folder;
    const std::wstring* second_folder;
    const std::vector<std::wstring>* names;
};

// Imports project folders, removing a given export file from both copies.
class Importer : public LongProcess {
public:
    Importer(std::wstring source_folder, std::wstring target_folder, const std::wstring* export_file,
             const std::vector<FindData>* entries, ILongProcessListener* listener)
        : LongProcess(listener), source_folder(std::move(source_folder)), target_folder(std::move(target_folder)),
          export_file(export_file), entries(entries) {}
    Ret Run() override;

    std::wstring source_folder;
    std::wstring target_folder;
    const std::wstring* export_file;
    const std::vector<FindData>* entries;
};

// Imports single files, replacing existing targets, and removes their ".import" markers.
class ImporterFiles : public LongProcess {
public:
    ImporterFiles(std::wstring source_folder, std::wstring target_folder, const std::vector<std::wstring>* names,
                  ILongProcessListener* listener)
        : LongProcess(listener), source_folder(std::move(source_folder)), target_folder(std::move(target_folder)),
          names(names) {}
    Ret Run() override;

    std::wstring source_folder;
    std::wstring target_folder;
    const std::vector<std::wstring>* names;
};

// One conversion of a source path to a target path.
class Converter : public LongProcess {
public:
    Converter(std::wstring source, std::wstring target, ILongProcessListener* listener)
        : LongProcess(listener), source(std::move(source)), target(std::move(target)) {}
    // Amount of work, in the listener's unit.
    virtual std::uint64_t GetSize() = 0;

    std::wstring source;
    std::wstring target;
};

class ConverterCreator {
public:
    virtual ~ConverterCreator() = default;
    virtual std::shared_ptr<Converter> Create(const std::wstring& source, const std::wstring& target,
                                              ILongProcessListener* listener) = 0;
};

// Runs one converter per name, folder\name to folder\name.
class Conversion : public LongProcess {
public:
    Conversion(const std::wstring& source_folder, const std::wstring& target_folder,
               const std::vector<std::wstring>& names, const std::shared_ptr<ConverterCreator>& creator,
               ILongProcessListener* listener);
    Ret Run() override;

    std::vector<std::shared_ptr<Converter>> converters;
};

}  // namespace k2210
