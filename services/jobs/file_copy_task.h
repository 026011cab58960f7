// The copy job: a list of (source, target) paths, files or whole folders,
// copied on the job's worker, with a question for every item that cannot be
// copied (skip it, overwrite the existing target, copy under another name,
// or stop). It is the listener of the library copies, so their byte progress
// reaches the dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/files/filesystem.h"
#include "core/ret.h"
#include "services/jobs/processor.h"

namespace fstask {

class Copy : public Processor, public k2210::ILongProcessListener {
public:
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

    struct Exception {
        k2210::Ret code;
    };

    Copy(bool fat32_check, bool skip_all_existing, bool overwrite_all_existing, Pairs pairs);
    ~Copy() override;

    // Callers skip the dialog when there is nothing to copy.
    bool HasItems() const { return !pairs_.empty(); }
    const wchar_t* TargetName() override { return item_name_.c_str(); }
    void OnProgress() override;

protected:
    void Run() override;
    // Sets the library's cancel flag, so a copy in progress stops.
    void OnCancel() override { cancel = true; }

    virtual void CopyItem(const std::wstring& source, const std::wstring& target);
    // Counts the source as done without copying it.
    virtual void Skip(const std::wstring& source);
    // Deletes the target for a retry (true); else asks to skip or stop.
    virtual bool Overwrite(const std::wstring& source, const std::wstring& target);
    virtual void SetItemName(const std::wstring& target, std::wstring& item_name);
    // target := its parent folder joined with the name chosen in the dialog.
    virtual bool RenameTarget(std::wstring& target);
    virtual CString ExistsText();
    virtual bool CanRename() { return true; }
    virtual int AskOnError(k2210::Ret code);
    void Check(bool condition, k2210::Ret code);
    void ThrowIfError(k2210::Ret code);
    virtual void BeforeCopy(const std::wstring& /*source*/, const std::wstring& /*target*/) {}
    virtual void AfterCopy(const std::wstring& /*source*/, const std::wstring& /*target*/) {}

    bool fat32_check_;
    bool skip_all_existing_;
    bool overwrite_all_existing_;
    Pairs pairs_;
    std::wstring item_name_;
};

}  // namespace fstask
