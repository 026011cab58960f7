#include "project/analyser/set_copier.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/user_dialogs.h"
#include "project/analyser/project_analyser.h"

namespace {

CString formatted(const CString& format, const std::wstring& name) {
    CString text;
    text.Format(format.GetString(), name.c_str());
    return text;
}

}  // namespace

void SetCopier::Setup(const std::vector<std::uint32_t>& placeIds, const k2210::ProjectAnalyser* source,
                      const std::wstring& targetFolder) {
    ids_ = placeIds;
    source_ = source;
    target_ = targetFolder;
    SetDone(0);
    SetTotal(static_cast<std::int64_t>(ids_.size()));
}

bool SetCopier::IsNameFree(const CString& name) {
    return !k2210::waccess_exists(k2210::join_path(target_, std::wstring(name.GetString())));
}

void SetCopier::Run() {
    const k2210::AnalyzerExportTexts& texts = k2210::analyzer_export_texts();
    const int skipOrStop = msg_buttons::kSkip | msg_buttons::kStop;
    const bool usable = source_ != nullptr && !target_.empty() && !ids_.empty();
    for (std::size_t pos = 0; usable && pos < ids_.size(); ++pos) {
        SetDone(static_cast<std::int64_t>(pos));
        if (!KeepGoing()) break;
        const k2210::ProjectAnalyser::ItemList subtree = source_->Subtree(ids_[pos]);
        if (subtree.empty()) continue;
        // A place's name becomes a folder name: no separators, and never a
        // name that means the target folder itself or its parent.
        current_ = std::wstring(format_codepage_name(subtree.front()).GetString());
        k2210::sanitize_file_name(current_);
        if (current_.empty() || current_ == L"." || current_ == L"..") {
            if (AskUi(formatted(texts.CannotSave, current_), skipOrStop, k2210::ret_text(k2210::InvalidName)) ==
                msg_buttons::kSkip) {
                SetDone(static_cast<std::int64_t>(pos + 1));
                continue;
            }
            break;
        }
        if (k2210::waccess_exists(k2210::join_path(target_, current_))) {
            const int answer = AskUi(formatted(k2210::common_texts().Exists, current_),
                                     msg_buttons::kRename | msg_buttons::kOverwrite | skipOrStop, CString());
            if (answer == msg_buttons::kStop) break;
            if (answer == msg_buttons::kOverwrite) {
                k2210::delete_path_safe(k2210::join_path(target_, current_), nullptr);
            } else if (answer == msg_buttons::kRename) {
                current_ = std::wstring(QuestionText().GetString());
            } else {
                SetDone(static_cast<std::int64_t>(pos + 1));
                continue;
            }
        }
        k2210::ProjectAnalyser copy;
        copy.NewFromPlace(std::vector<const k2210::CellRecord*>(subtree.begin(), subtree.end()));
        const k2210::Ret saved = copy.SaveAs(target_, current_);
        copy.Close();
        if (saved != k2210::NoError &&
            AskUi(formatted(texts.CannotSave, current_), skipOrStop, k2210::ret_text(saved)) != msg_buttons::kSkip) {
            SetDone(static_cast<std::int64_t>(pos + 1));
            break;
        }
        SetDone(static_cast<std::int64_t>(pos + 1));
    }
    Finish();
}
