// One-place analyser projects copied by name from a source folder into a
// target folder as clean projects (place, measurements and extras, no
// measured data); tree projects are refused. A background job: questions go
// through Processor::AskUi and block the worker until the progress dialog
// answers; the keep-going flag is read between items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ret.h"
#include "services/jobs/processor.h"

class AnalyzerCopier : public Processor {
public:
    AnalyzerCopier() { SetClosingDelay(1000); }
    ~AnalyzerCopier() override { StopWorker(); }

    void Setup(const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
               const std::wstring& targetFolder);
    // The name being copied.
    const std::wstring& GetName() const { return current_; }
    const wchar_t* TargetName() override { return current_.c_str(); }
    // The target folder joined with the name does not exist.
    bool IsNameFree(const CString& name) override;

protected:
    void Run() override;

private:
    std::vector<std::wstring> names_;
    std::wstring source_;
    std::wstring target_;
    std::wstring current_;
};

