#include "gui/dialogs/file_open_dlg.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/framework/cell_box.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

namespace {

std::wstring lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

bool less_no_case(const std::wstring& a, const std::wstring& b) {
    const std::wstring la = lower(a), lb = lower(b);
    return la != lb ? la < lb : a < b;
}

// The folder above, "/" above a top folder, empty at the root.
std::wstring folder_above(const std::wstring& folder) {
    if (folder.empty() || folder == L"/") return {};
    std::wstring up = k2210::parent_path(folder);
    if (up.empty() && folder[0] == L'/') up = L"/";
    return up;
}

std::wstring join(const std::wstring& folder, const std::wstring& name) {
    return folder == L"/" ? folder + name : k2210::join_path(folder, name);
}

}  // namespace

FileOpenDlg::FileOpenDlg(const CString& title, std::vector<Filter> filters, const std::wstring& startPath,
                         const std::wstring& fallbackFolder)
    : DlgSelect(title), title_(title), filters_(std::move(filters)) {
    largeLayout = true;  // the list keeps its size while folders change
    const std::wstring startFolder = k2210::parent_path(startPath);
    if (!startFolder.empty() && k2210::is_directory(startFolder)) {
        folder_ = startFolder;
        preselect_ = k2210::file_name_of(startPath);
    } else {
        folder_ = fallbackFolder;
    }
    caption = Caption();
}

std::vector<FileOpenDlg::Filter> FileOpenDlg::CsvFilters() {
    return {{L"csv files (*.csv)", L".csv"}, {L"All Files (*.*)", L""}};
}

CString FileOpenDlg::FitPath(const CString& path, int width, CFont* font) {
    auto fits = [&](const std::wstring& t) { return measure_text_with_font(font, CString(t.c_str())).cx <= width; };
    const std::wstring p = path.str();
    if (width <= 0 || fits(p)) return path;
    std::wstring candidate = p;
    const std::size_t headEnd = p.find(L'/', !p.empty() && p[0] == L'/' ? 1 : 0);
    const std::size_t last = p.rfind(L'/');
    if (headEnd != std::wstring::npos && last != std::wstring::npos && last > headEnd) {
        const std::wstring head = p.substr(0, headEnd) + L"/...";
        for (std::size_t from = p.find(L'/', headEnd + 1); from != std::wstring::npos && from <= last;
             from = p.find(L'/', from + 1)) {
            candidate = head + p.substr(from);
            if (fits(candidate)) return candidate.c_str();
        }
    }
    while (!candidate.empty() && !fits(candidate + L"...")) candidate.pop_back();
    return (candidate + L"...").c_str();
}

CString FileOpenDlg::Caption() const {
    CString c = title_;
    if (!c.IsEmpty()) c += L"\n";
    CString filter;
    if (filter_ >= 0 && filter_ < static_cast<int>(filters_.size())) filter = L"  " + filters_[filter_].label;
    // The caption is as wide as the dialog (three quarters of the work area, less the margins):
    // a deep folder gives up its first folders so that the line is not cut.
    const int width = CRect(theme::workArea).Width() * 3 / 4 - 2 * kCaptionMargin;
    c += FitPath(folder_.c_str(), width - measure_text_with_font(font, filter).cx, font) + filter;
    return c;
}

bool FileOpenDlg::Matches(const std::wstring& name) const {
    if (filter_ < 0 || filter_ >= static_cast<int>(filters_.size())) return true;
    const std::wstring ext = lower(filters_[filter_].extension.str());
    const std::wstring n = lower(name);
    return ext.empty() || (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0);
}

void FileOpenDlg::FillList() {
    entries_.clear();
    if (!folder_above(folder_).empty()) entries_.push_back({Entry::kParent, L"..", 0});
    std::vector<k2210::FindData> found;
    if (k2210::list_dir(found, folder_, L"*") != 0) found.clear();
    std::vector<std::wstring> folders, files;
    for (const k2210::FindData& f : found) {
        const std::wstring name = f.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = join(folder_, name);
        if (k2210::is_directory(full))
            folders.push_back(name);
        else if (k2210::is_file(full) && Matches(name))
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), less_no_case);
    std::sort(files.begin(), files.end(), less_no_case);
    for (const std::wstring& n : folders) entries_.push_back({Entry::kFolder, n, 0});
    for (const std::wstring& n : files) entries_.push_back({Entry::kFile, n, 0});
    for (int i = 0; i < static_cast<int>(filters_.size()); ++i)
        if (i != filter_) entries_.push_back({Entry::kFilter, filters_[static_cast<std::size_t>(i)].label.str(), i});

    selectedIndex = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        CString text = e.name.c_str();
        if (e.kind == Entry::kFolder) text = L"[" + text + L"]";
        list.AddItem(text, static_cast<unsigned>(i));
        if ((e.kind == Entry::kFile || e.kind == Entry::kFolder) && e.name == preselect_)
            selectedIndex = static_cast<int>(i);
    }
}

void FileOpenDlg::Show(const std::wstring& folder, const std::wstring& select) {
    folder_ = folder;
    preselect_ = select;
    caption = Caption();
    captionLabel.SetText(caption);
    list.RemoveAllCells();
    FillList();
    if (!list.Select(selectedIndex, true)) list.ClearSelection();
    list.EnsureSelectionVisible();
    list.Invalidate();
}

void FileOpenDlg::Activate(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    const Entry e = entries_[static_cast<std::size_t>(index)];
    switch (e.kind) {
        case Entry::kParent: {
            // Back up on the folder just left.
            const std::wstring left = k2210::file_name_of(folder_);
            Show(folder_above(folder_), left);
            return;
        }
        case Entry::kFolder: Show(join(folder_, e.name), {}); return;
        case Entry::kFilter:
            filter_ = e.filter;
            Show(folder_, {});
            return;
        case Entry::kFile: {
            const std::wstring full = join(folder_, e.name);
            if (!k2210::is_file(full)) {  // gone meanwhile: list what is there now
                Show(folder_, {});
                return;
            }
            path_ = full;
            selectedIndex = index;
            EndModal(1);
            return;
        }
    }
}

void FileOpenDlg::OnOK() {
    DlgSelect::OnOK();
    const int i = list.GetSelectedIndex();
    const bool file = i >= 0 && i < static_cast<int>(entries_.size()) &&
                      entries_[static_cast<std::size_t>(i)].kind == Entry::kFile;
    path_ = file ? join(folder_, entries_[static_cast<std::size_t>(i)].name) : std::wstring();
    if (!path_.empty() && !k2210::is_file(path_)) path_.clear();
}

BOOL FileOpenDlg::PreTranslateMessage(MSG* msg) {
    // Enter opens a folder or switches the filter and ends the run only on a file.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_RETURN) {
        Activate(list.GetSelectedIndex());
        return TRUE;
    }
    return DlgSelect::PreTranslateMessage(msg);
}

LRESULT FileOpenDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == cellbox::kPanelMessage && static_cast<UINT>(lp) == kListId &&
        (wp == cellbox::kEnter || wp == cellbox::kRight)) {
        Activate(list.GetSelectedIndex());
        return 0;
    }
    return DlgSelect::WindowProc(msg, wp, lp);
}
