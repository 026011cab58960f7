#include "core/files/long_process.h"

#include "core/files/paths.h"
#include "core/files/safe_file.h"

namespace k2210 {

Ret Copier::Run() {
    std::uint64_t total = 0;
    if (names)
        for (const auto& n : *names) add_path_size(join_path(source_folder, n), total);
    ResetListener(total);
    if (!names || names->empty()) return Unknown;
    Ret result = Unknown;
    for (const auto& n : *names) {
        const std::wstring source = join_path(source_folder, n);
        const std::wstring target = join_path(target_folder, n);
        if (!file_exists(source)) continue;
        if ((fat32_check && !fits_fat32(source)) || !has_space_for_copy(source, target_folder)) return NoSpace;
        if (is_directory(source)) {
            if (const Ret r = prepare_dir(target, &error)) return r;
            const Ret r = copy_dir_ret(source, target, listener, &error);
            if (Cancelled()) return NoError;
            if (r) return r;
            if (const Ret v = validate_dir(target)) return v;
        } else {
            if (const Ret r = delete_file_safe(target, nullptr)) return r;
            const Ret r = copy_file_checked(source, target, listener, &error);
            if (Cancelled()) return NoError;
            if (r) return r;
            if (const Ret v = validate_file(target)) return v;
        }
        result = NoError;
    }
    return result;
}

Ret CopierEx::Fail(const std::wstring& source, const std::wstring& target, const wchar_t* step, Ret code) {
    failure_text = source + L"\n" + target + L"\n" + step;
    return code;
}

Ret CopierEx::Run() {
    ResetListener(0);
    if (const Ret r = Prepare()) return r;
    std::uint64_t total = 0;
    for (const auto& [source, target] : pairs) add_path_size(source, total);
    ResetListener(total);
    for (const auto& [source, target] : pairs) {
        if (!file_exists(source)) continue;
        if (fat32_check && !fits_fat32(source)) return NoSpace;
        if (const Ret r = OnCopyBegin(source, target)) return Fail(source, target, L"OnCopyBegin", r);
        if (!has_space_for_copy(source, target)) return NoSpace;
        if (is_directory(source)) {
            if (const Ret r = prepare_dir(target, nullptr)) return Fail(source, target, L"PrepDir", r);
            const Ret r = copy_dir_ret(source, target, listener, &error);
            if (Cancelled()) return NoError;
            if (r) return Fail(source, target, L"CopyDirContent", r);
            if (const Ret v = validate_dir(target)) return Fail(source, target, L"ValidateDir", v);
        } else {
            if (const Ret r = delete_file_safe(target, nullptr)) return Fail(source, target, L"DelFileSafe", r);
            const Ret r = copy_file_checked(source, target, listener, &error);
            if (Cancelled()) return NoError;
            if (r) return Fail(source, target, L"CopyFileSafe", r);
            if (const Ret v = validate_file(target)) return Fail(source, target, L"ValidateFile", v);
        }
        if (const Ret r = OnCopyEnd(source, target)) return Fail(source, target, L"OnCopyEnd", r);
    }
    return NoError;
}

Ret Deleter::Run() {
    auto given = [](const std::wstring* folder) { return folder && !folder->empty(); };
    std::uint64_t total = 0;
    if (names) {
        for (const auto& n : *names) {
            if (given(first_folder)) add_path_size(join_path(*first_folder, n), total);
            if (given(second_folder)) add_path_size(join_path(*second_folder, n), total);
        }
    }
    ResetListener(total);
    if (!names || names->empty()) return NoError;
    for (const auto& n : *names) {
        for (const std::wstring* folder : {first_folder, second_folder}) {
            if (!given(folder)) continue;
            const Ret r = delete_path_safe(join_path(*folder, n), listener);
            if (Cancelled()) return NoError;
            if (r) return r;
        }
    }
    return NoError;
}

Ret Importer::Run() {
    std::uint64_t total = 0;
    if (entries)
        for (const auto& e : *entries) sum_dir_size(nullptr, join_path(source_folder, e.cFileName), total);
    ResetListener(total);
    if (!entries || entries->empty()) return Unknown;
    for (const auto& e : *entries) {
        const std::wstring source = join_path(source_folder, e.cFileName);
        const std::wstring target = join_path(target_folder, e.cFileName);
        if (!has_space_for_copy(source, target_folder)) return NoSpace;
        if (const Ret r = prepare_dir(target, nullptr)) return r;
        const Ret r = copy_dir_ret(source, target, listener, nullptr);
        if (Cancelled()) return NoError;
        if (r) return r;
        if (export_file) {
            if (const Ret d = delete_file_in_dir(source, *export_file)) return d;
            if (const Ret d = delete_file_in_dir(target, *export_file)) return d;
        }
        if (const Ret v = validate_dir(target)) return v;
    }
    return NoError;
}

Ret ImporterFiles::Run() {
    std::uint64_t total = 0;
    if (names)
        for (const auto& n : *names) add_path_size(join_path(source_folder, n), total);
    ResetListener(total);
    if (!names || names->empty()) return Unknown;
    for (const auto& n : *names) {
        const std::wstring source = join_path(source_folder, n);
        const std::wstring target = join_path(target_folder, n);
        if (!has_space_for_copy(source, target_folder)) return NoSpace;
        // An existing target is replaced through ".tmp" and ".bck", so an
        // interrupted import never leaves it half written.
        if (const Ret r = copy_file_replace_safe(source, target, listener)) return r;
        delete_file(nullptr, source + L".import");
        if (Cancelled()) return NoError;
    }
    return NoError;
}

Conversion::Conversion(const std::wstring& source_folder, const std::wstring& target_folder,
                       const std::vector<std::wstring>& names, const std::shared_ptr<ConverterCreator>& creator,
                       ILongProcessListener* listener)
    : LongProcess(listener) {
    if (!creator) return;
    for (const auto& n : names) {
        if (auto c = creator->Create(join_path(source_folder, n), join_path(target_folder, n), listener))
            converters.push_back(std::move(c));
    }
}

Ret Conversion::Run() {
    if (listener) {
        for (const auto& c : converters) listener->AddTotal(c->GetSize());
        listener->OnProgress();
    }
    for (const auto& c : converters) {
        const std::uint64_t end = listener ? listener->done + c->GetSize() : 0;
        if (const Ret r = c->Run()) return r;
        if (Cancelled()) return NoError;
        if (listener) listener->SetDone(end);
    }
    return NoError;
}

}  // namespace k2210
