// The editor of one notice text (a short free text attached to a measurement
// or a note): a multi-line keypad edit and, below it, a list of ready-made
// notices to insert, the factory notices of the text catalogue or the user's
// own (the data disk's "notes/notes.<language>.txt", else the program's
// "user_notices.txt"). In list mode the keys move in the list and insert; in
// text mode they type into the text.
//
// The factory list has 26 notices. A changed text left with the key panel asks
// "Save changes?" first.
#pragma once

#include <vector>

#include "gui/framework/keypad_edit.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"

class MyDialogNotices : public MyDialog {
public:
    static constexpr UINT kListId = 100;
    static constexpr int kUserList = 1, kFactoryList = 0;

    MyDialogNotices(const CString& text, const CString& caption, const CString& subtitle, bool loadUserNotices);
    ~MyDialogNotices() override;

    // The edited text after a run (1: accepted, 2: discarded).
    const CString& GetText() const { return text_; }

    bool has_user_notices() const { return hasUserNotices_; }
    bool list_mode() const { return listMode_; }
    int list_kind() const { return listKind_; }
    const std::vector<CString>& user_notices() const { return userNotices_; }
    const MyStaticDisplay& caption_label() const { return captionLabel_; }
    const MyStaticDisplay& subtitle_label() const { return subtitleLabel_; }
    const MyStaticDisplay& list_kind_label() const { return listKindLabel_; }
    MySelectDlg& list() { return list_; }
    MyDisplay& editor() { return editor_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void LoadUserNotices();
    void FillList();
    void EnterListMode(int select);
    void EnterTextMode();
    void Insert();
    void ToggleListKind();
    void ShowListKind();
    void CloseWithQuestion();
    void AskDeleteAll();
    void NoCommand() {}

    bool hasUserNotices_ = false;
    bool listMode_ = true;
    int rememberedIndex_ = 0;
    int listKind_ = kFactoryList;
    std::vector<CString> userNotices_;
    bool startEmpty_ = false;
    CString caption_, subtitle_, text_, startText_;
    MyStaticDisplay captionLabel_, subtitleLabel_, listKindLabel_;
    MyDisplay editor_;
    MySelectDlg list_;
    FtionVoid<MyDialogNotices> keyCommand_{this, &MyDialogNotices::NoCommand};
};
