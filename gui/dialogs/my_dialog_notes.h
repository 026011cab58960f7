// The list of time-stamped notes of a measurement: shown one entry a note
// (its time over its text), added, edited in the notices dialog and deleted;
// before discarding a deletion it asks. The caller loads the notes and, after
// a run that ended with 1, stores `Notes()`; after 2 it keeps its own.
//
// A deletion left with the key panel asks "Save changes?" before it is
// discarded.
#pragma once

#include <vector>

#include "core/notes/notes_file.h"
#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"
#include "host/time.h"

class MyDialogNotes : public MyDialog {
public:
    static constexpr UINT kListId = 100;

    // Copies the notes; a zero newNoteTime stamps new notes with the current local time.
    MyDialogNotes(const CString& title, const CString& subtitle, const std::vector<k2210::Note>* notes,
                  FILETIME newNoteTime);

    // The edited notes.
    const std::vector<k2210::Note>& Notes() const { return notes_; }
    // The text a note shows in the list: its time, a line feed, its text.
    static CString EntryText(const k2210::Note& note);

    bool deleted() const { return deleted_; }
    const MyStaticDisplay& title_label() const { return titleLabel_; }
    const MyStaticDisplay& subtitle_label() const { return subtitleLabel_; }
    MySelectDlg& list() { return list_; }

protected:
    bool OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The text of a note edited in the notices dialog (UTF-8 in and out); false when not confirmed.
    bool EditText(std::string& text);
    void FillList(int select);
    void Add();
    void Edit();
    void Delete();
    void Close();
    void NoCommand() {}

    CString title_, subtitle_;
    FILETIME newNoteTime_{};
    MyStaticDisplay titleLabel_, subtitleLabel_;
    MySelectDlg list_;
    std::vector<k2210::Note> notes_;
    const std::vector<k2210::Note>* callerNotes_ = nullptr;
    bool deleted_ = false;
    bool startedEmpty_ = false;
    FtionVoid<MyDialogNotes> keyCommand_{this, &MyDialogNotes::NoCommand};
};
