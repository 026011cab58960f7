#include "project/analyser/analyzer_copier.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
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

void AnalyzerCopier::Setup(const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
                           const std::wstring& targetFolder) {
    names_ = names;
    source_ = sourceFolder;
    target_ = targetFolder;
    SetDone(0);
    SetTotal(static_cast<std::int64_t>(names_.size()));
}

bool AnalyzerCopier::IsNameFree(const CString& name) {
    return !k2210::waccess_exists(k2210::join_path(target_, std::wstring(name.GetString())));
}

void AnalyzerCopier::Run() {
    const k2210::AnalyzerExportTexts& texts = k2210::analyzer_export_texts();
    const int skipOrStop = msg_buttons::kSkip | msg_buttons::kStop;
    k2210::ProjectAnalyser project;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        SetDone(static_cast<std::int64_t>(i));
        if (!KeepGoing()) break;
        current_ = names_[i];
        const k2210::Ret opened = project.Open(source_, current_, false);
        if (opened != k2210::NoError) {
            if (AskUi(formatted(texts.CannotOpen, current_), skipOrStop, k2210::ret_text(opened)) == msg_buttons::kSkip)
                continue;
            break;
        }
        if (project.IsTree()) {
            project.Close();
            if (AskUi(formatted(texts.CannotExport, current_), skipOrStop, texts.ProjectIsStructured) ==
                msg_buttons::kSkip)
                continue;
            break;
        }
        if (k2210::waccess_exists(k2210::join_path(target_, current_))) {
            const int answer = AskUi(formatted(k2210::common_texts().Exists, current_),
                                     msg_buttons::kRename | msg_buttons::kOverwrite | skipOrStop, CString());
            if (answer == msg_buttons::kStop) {
                project.Close();
                break;
            }
            if (answer == msg_buttons::kOverwrite) {
                k2210::delete_path_safe(k2210::join_path(target_, current_), nullptr);
            } else if (answer == msg_buttons::kRename) {
                current_ = std::wstring(QuestionText().GetString());
            } else {
                project.Close();
                SetDone(static_cast<std::int64_t>(i + 1));
                continue;
            }
        }
        const k2210::Ret saved = project.SaveAs(target_, current_);
        project.Close();
        if (saved != k2210::NoError &&
            AskUi(formatted(texts.CannotSave, current_), skipOrStop, k2210::ret_text(saved)) != msg_buttons::kSkip)
            break;
        SetDone(static_cast<std::int64_t>(i + 1));
    }
    Finish();
}
