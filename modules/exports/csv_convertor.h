// The measurement CSV export of the analyser: a loaded measurement's current
// data into one file, or every stored record into one file or one file per
// record in a folder ("csv trend files"), as ';'-separated UTF-8 text with a
// byte-order mark and CR LF line ends. The columns and their labels come
// from the graph's axis notes and signal views (graph_views.h). A background
// job of the progress dialog; the first failure ends the jobs with one
// question (OK) through the job's dialog interface.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "modules/exports/graph_views.h"
#include "services/jobs/processor.h"

// Current mode: the buffer shows an axis and holds data. Records mode: it
// has single values with a summary, or an axis and a stored record.
bool can_export_csv(const k2210::DataBuffer* buffer, bool current);

class CsvConvertor : public Processor {
public:
    // The settings the export reads ("csv extension", "csv trend files",
    // "csv in view unit"); from the instrument's globals unless given.
    struct Settings {
        std::wstring extension = L"csv";
        bool trendFiles = false;
        bool inViewUnit = true;
        static Settings FromGlobals();
    };

    CsvConvertor(bool current, std::string note);
    ~CsvConvertor() override;

    // The path without extension (a folder in folder mode); always true.
    bool AddJob(k2210::DataBuffer* buffer, const std::wstring& path);
    void SetSettings(const Settings& settings) { settings_ = settings; }
    // The graphs' views; the plain ones from the buffer until set.
    void SetViewSource(std::shared_ptr<GraphViewSource> source) { views_ = std::move(source); }

    // The writers (worker thread); failures throw utils::UtilsError.
    void OpenFile(const std::wstring& path);
    void WriteHeaderLine(k2210::DataBuffer& buffer);
    void WriteCurrent(k2210::DataBuffer& buffer, bool withHeader);
    void WriteResponse(k2210::DataBuffer& buffer, bool withHeader);
    void WriteAllRecords(k2210::DataBuffer& buffer);

protected:
    void Run() override;

private:
    struct Job {
        k2210::DataBuffer* buffer;
        std::wstring path;
    };
    void Put(const std::string& text);
    void CheckStream();

    bool current_;
    std::string note_;
    std::vector<Job> jobs_;
    Settings settings_;
    std::shared_ptr<GraphViewSource> views_;
    std::ofstream out_;
    std::uint64_t written_ = 0;  // bytes since the byte-order mark
    std::wstring openPath_;
    std::wstring jobPath_;  // the job in work
};
