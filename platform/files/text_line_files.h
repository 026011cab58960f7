// Plain text files as lists of lines, list objects kept in a stream file with
// a safe replace and a backup, and the clean-up of temporary project folders.
#pragma once

#include <string>
#include <vector>

#include "core/io/stream.h"
#include "core/ret.h"
#include "host/cstring.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "platform/localisation/text_sections.h"

// "first\nsecond".
inline CString join_line(const CString& first, const CString& second) { return first + L"\n" + second; }

// Modes as the C run time writes them: "r"/"w", "t" or "b", and optionally
// ",ccs=UNICODE" (read: the byte-order mark decides; write: UTF-16LE with its
// mark), ",ccs=UTF-8" (UTF-8 with its mark) or ",ccs=UTF-16LE". Without ccs
// the text is in the ANSI code page. Text mode writes CR LF and reads CR LF
// as a line end. Every failure is a false result; nothing is logged.
bool read_text_lines(const CString& path, const char* mode, std::vector<std::wstring>& lines);
bool read_text_lines_unicode(const CString& path, std::vector<std::wstring>& lines);
bool write_text_lines(const CString& path, const char* mode, const std::vector<std::wstring>& lines);
// ANSI text; when a character cannot be written so, the whole file as UTF-8
// with its mark.
bool write_text_lines_auto(const CString& path, const std::vector<std::wstring>& lines);

// Deletes the "tmp" subfolder of every entry of the folder, logging each.
void clear_tmp_dirs(const CString& folder);

// A list object offers Read(k2210::Stream&) and Write(k2210::Stream&), each
// returning a k2210::Ret. Failures are shown and logged, never thrown, except
// a user abort.
template <class List>
void load_list_file(List& list, const CString& path, const CString& label, bool restore, bool backup_text) {
    const auto& m = k2210::messages_texts();
    bool loaded = false;
    if (utils::path_exists(path)) {
        try {
            main_log().Log(0, L"Loading %s...", path);
            k2210::StreamFile f;
            if (!f.OpenRead(path)) utils::check_ret(f.error);
            utils::check_ret(static_cast<k2210::Ret>(list.Read(f)));
            main_log().Log(0, L"%s loaded", path);
            loaded = true;
        } catch (const utils::UtilsErrorUserAbort&) {
            throw;
        } catch (const utils::UtilsError& e) {
            utils::UtilsError(join_line(backup_text ? m.ErrLoadingBackup : m.ErrLoading, label),
                              CString(L"Error loading ") + path, e)
                .Show();
        }
    }
    if (loaded || !restore) return;
    const CString backup = path + L".backup";
    if (!utils::path_exists(backup)) return;
    try {
        utils::UtilsError notice;
        notice.AddLine(m.LoadingBackup);
        notice.AddLine(label);
        notice.Show();
        load_list_file(list, backup, label, false, false);
        utils::delete_path(path);
        utils::move_file(backup, path);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        e.Show();
    }
}

template <class List>
void save_list_file(List& list, const CString& path, const CString& label, bool safe) {
    safe = safe && utils::path_exists(path);
    try {
        main_log().Log(0, L"Saving %s...", path);
        const CString target = safe ? path + L".tmp" : path;
        {
            k2210::StreamFile f;
            if (!f.Create(target)) utils::check_ret(f.error);
            utils::check_ret(static_cast<k2210::Ret>(list.Write(f)));
            if (f.Commit() != 0) utils::check_ret(k2210::Write);
            f.Close();
        }
        if (safe) {
            const CString backup = path + L".backup";
            utils::move_file(path, backup);
            utils::move_file(target, path);
            utils::delete_path(backup);
        }
        main_log().Log(0, L"%s saved", path);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        utils::UtilsError(join_line(k2210::messages_texts().ErrSaving, label), CString(L"Error saving ") + path, e)
            .Show();
    }
}
