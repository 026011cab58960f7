// The analyser screen's exports of what its graph window shows: the active
// graph's buffer to a CSV, UFF or WAV file, or every measured graph to one
// CSV file each in a new folder, all into their folders ("csv", "uff",
// "wav") of the removable data disk. Each asks its name first (and the WAV
// export its full scale), then runs its converter in the progress dialog
// titled "Saving...". The screen hands over the graph window and what only
// it knows (the view, the note, the folder name it proposes).
#pragma once

#include <string>

#include "host/cstring.h"

class CGraphWnd;

namespace analyser_exports {

struct GraphExport {
    CGraphWnd* graphs = nullptr;
    // The trend view (stored records) rather than the actual one.
    bool trendView = false;
    // The export note of the actual point (CSV only).
    std::string note;
    // The folder name the all-graphs CSV export proposes.
    CString folderProposal;
};

// Each answers true when its converter ran; false when it did nothing
// (nothing to export, the user left, no data disk, a folder not made).
bool export_csv(const GraphExport& what);
bool export_csv_all(const GraphExport& what);
bool export_uff(const GraphExport& what);
bool export_wav(const GraphExport& what);

// The menu's states: the active buffer passes the export's own test.
bool can_export_csv_now(const GraphExport& what);
bool can_export_csv_all_now(const GraphExport& what);

}  // namespace analyser_exports
