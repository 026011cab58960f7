#include "services/jobs/file_copy_task.h"

#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/user_dialogs.h"

namespace fstask {

Copy::Copy(bool fat32_check, bool skip_all_existing, bool overwrite_all_existing, Pairs pairs)
    : fat32_check_(fat32_check),
      skip_all_existing_(skip_all_existing),
      overwrite_all_existing_(overwrite_all_existing),
      pairs_(std::move(pairs)) {
    closing_delay_ms_.store(1000);
}

// The worker uses this object's members: it ends before they go.
Copy::~Copy() { StopWorker(); }

void Copy::OnProgress() { Processor::SetDone(static_cast<std::int64_t>(done + current)); }

void Copy::Run() {
    std::uint64_t total = 0;
    for (const auto& pair : pairs_) k2210::add_path_size(pair.first, total);
    SetTotal(static_cast<std::int64_t>(total));
    Reset(total);
    OnProgress();

    for (std::size_t i = 0; i < pairs_.size() && KeepGoing(); ++i) {
        const std::wstring source = pairs_[i].first;
        std::wstring target = pairs_[i].second;
        for (bool retry = true; retry;) {
            retry = false;
            main_log().Log(0, L"Copy %s to %s", source.c_str(), target.c_str());
            try {
                CopyItem(source, target);
                main_log().Log(0, L"Copy ok");
            } catch (const Exception& e) {
                main_log().Log(0, L"Copy exception %d", static_cast<int>(e.code));
                SetItemName(target, item_name_);
                const int answer = AskOnError(e.code);
                if (answer == msg_buttons::kSkip) {
                    Skip(source);
                } else if (answer == msg_buttons::kOverwrite) {
                    retry = Overwrite(source, target);
                } else if (answer == msg_buttons::kRename) {
                    retry = RenameTarget(target);
                } else {
                    StopKeepGoing();
                }
            } catch (...) {
                main_log().Log(0, L"Copy exception unknown");
                AskOnError(k2210::Unknown);
            }
        }
    }
    Finish();
}

void Copy::CopyItem(const std::wstring& source, const std::wstring& target) {
    if (!k2210::waccess_exists(source)) return;
    Check(!k2210::waccess_exists(target), k2210::ItemExists);
    Check(!fat32_check_ || k2210::fits_fat32(source), k2210::NoSpace);
    Check(k2210::has_space_for_copy(source, target), k2210::NoSpace);
    BeforeCopy(source, target);
    if (k2210::is_directory(source)) {
        ThrowIfError(k2210::prepare_dir(target));
        ThrowIfError(k2210::copy_dir_ret(source, target, this, nullptr));
        // A cancelled folder copy stops early without an error: the partial
        // target keeps its damage marker instead of passing for a whole copy.
        Check(!cancel, k2210::Write);
        ThrowIfError(k2210::validate_dir(target));
    } else {
        ThrowIfError(k2210::delete_file_safe(target, nullptr));
        ThrowIfError(k2210::copy_file_checked(source, target, this, nullptr));
        ThrowIfError(k2210::validate_file(target));
    }
    AfterCopy(source, target);
}

void Copy::Skip(const std::wstring& source) {
    std::uint64_t size = 0;
    k2210::add_path_size(source, size);
    done += size;
    current = 0;
    OnProgress();
}

bool Copy::Overwrite(const std::wstring& source, const std::wstring& target) {
    const k2210::Ret r = k2210::delete_path_safe(target, nullptr);
    if (r == k2210::NoError) return true;
    CString text;
    text.Format(L"%s (%s)\n%s", k2210::messages_texts().CannotRewriteItem, item_name_.c_str(), k2210::ret_text(r));
    if (AskUi(text, msg_buttons::kSkip | msg_buttons::kStop, CString()) == msg_buttons::kSkip) {
        Skip(source);
    } else {
        StopKeepGoing();
    }
    return false;
}

void Copy::SetItemName(const std::wstring& target, std::wstring& item_name) { item_name = k2210::file_name_of(target); }

bool Copy::RenameTarget(std::wstring& target) {
    target = k2210::join_path(k2210::parent_path(target), std::wstring(QuestionText().GetString()));
    return true;
}

CString Copy::ExistsText() {
    CString text;
    text.Format(k2210::common_texts().Exists, item_name_.c_str());
    return text;
}

int Copy::AskOnError(k2210::Ret code) {
    CString text;
    int buttons = 0;
    if (code == k2210::ItemExists) {
        if (overwrite_all_existing_) return msg_buttons::kOverwrite;
        if (skip_all_existing_) return msg_buttons::kSkip;
        text = ExistsText();
        buttons = msg_buttons::kOverwrite | msg_buttons::kSkip | msg_buttons::kStop;
        if (CanRename()) buttons |= msg_buttons::kRename;
    } else {
        text.Format(L"%s (%s)\n%s", k2210::messages_texts().CannotCopyItem, item_name_.c_str(), k2210::ret_text(code));
        buttons = msg_buttons::kSkip | msg_buttons::kStop;
    }
    return AskUi(text, buttons, CString());
}

void Copy::Check(bool condition, k2210::Ret code) {
    if (!condition) throw Exception{code};
}

void Copy::ThrowIfError(k2210::Ret code) {
    if (code != k2210::NoError) throw Exception{code};
}

}  // namespace fstask
