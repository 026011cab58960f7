// FileOpenDlg: the instrument's file chooser, a DlgSelect over one folder:
// ".." (up a folder), the sub-folders in brackets, then the files of the
// current filter (by ending, case ignored, or all files), and last a row per
// other filter that switches to it. Enter on a folder or ".." opens it, on a
// filter row switches the filter, on a file takes it; only files that exist
// can be taken. The caption names the folder and the filter.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/dlg_select.h"

class FileOpenDlg : public DlgSelect {
public:
    struct Filter {
        CString label;      // "csv files (*.csv)"
        CString extension;  // ".csv"; empty for all files
    };
    // A row of the list as the dialog keeps it.
    struct Entry {
        enum Kind { kParent, kFolder, kFile, kFilter } kind;
        std::wstring name;  // folder or file name; the filter index for kFilter
        int filter = 0;
    };

    // Starts in the folder of startPath (its file preselected) or, when that
    // folder does not exist, in fallbackFolder. At least one filter is needed;
    // without one all files are listed.
    FileOpenDlg(const CString& title, std::vector<Filter> filters, const std::wstring& startPath,
                const std::wstring& fallbackFolder);

    // After a run that ended with 1: the chosen file's full path (empty when
    // the run was ended on a row that is no file).
    const std::wstring& GetPath() const { return path_; }
    const std::wstring& GetFolder() const { return folder_; }
    int GetFilterIndex() const { return filter_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }

    BOOL PreTranslateMessage(MSG* msg) override;

    // The csv filter pair of the calibration export: "*.csv", then all files.
    static std::vector<Filter> CsvFilters();

    // The path in `width` pixels of the font: the first folder, "...", then as many of the
    // last components as fit; a file name that alone is too wide is cut at its end.
    static CString FitPath(const CString& path, int width, CFont* font);

protected:
    void FillList() override;
    void OnOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    static constexpr int kCaptionMargin = 8;  // the select dialog's margin on either side
    CString Caption() const;
    bool Matches(const std::wstring& name) const;
    void Show(const std::wstring& folder, const std::wstring& select);
    void Activate(int index);

    CString title_;
    std::vector<Filter> filters_;
    std::wstring folder_, preselect_, path_;
    int filter_ = 0;
    std::vector<Entry> entries_;
};
