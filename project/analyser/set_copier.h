// Chosen measuring places of the open tree project, each written as a
// one-place project of its own (the place and its measurements, no data) into
// a target folder. A background job like AnalyzerCopier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ret.h"
#include "services/jobs/processor.h"

namespace k2210 {
class ProjectAnalyser;
}

class SetCopier : public Processor {
public:
    SetCopier() { SetClosingDelay(1000); }
    ~SetCopier() override { StopWorker(); }

    // `source` is not owned and must not change while the job runs.
    void Setup(const std::vector<std::uint32_t>& placeIds, const k2210::ProjectAnalyser* source,
               const std::wstring& targetFolder);
    const std::wstring& GetName() const { return current_; }
    const wchar_t* TargetName() override { return current_.c_str(); }
    bool IsNameFree(const CString& name) override;

protected:
    void Run() override;

private:
    std::vector<std::uint32_t> ids_;
    const k2210::ProjectAnalyser* source_ = nullptr;
    std::wstring target_;
    std::wstring current_;
};

