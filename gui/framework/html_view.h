// The help view: local HTML pages drawn by our own small renderer (headings,
// paragraphs, line breaks, list items, bold and italic text, links, the
// title, character entities) into a double-buffered window. SimpleBrowser
// keeps a back and forward history, scrolls by keys, walks the links with
// Tab and follows the focused one with Enter, and tells its parent what
// happens with WM_NOTIFY (codes 0 to 7; a parent answering true to code 0
// cancels that navigation). HtmlDlg shows one page full-screen with the
// instrument keys and opens only files inside its folder.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"
#include "host/ui/messages.h"

// The parsed page: words and breaks in reading order, the links and the title.
struct HtmlPage {
    enum Kind { kWord, kSpace, kLineBreak, kParagraph, kBullet };
    struct Piece {
        Kind kind = kWord;
        CString text;
        int heading = 0;  // 1 to 3 inside <h1> to <h3>
        bool bold = false;
        bool italic = false;
        int link = -1;  // index into links
    };
    CString title;
    std::vector<Piece> pieces;
    std::vector<CString> links;  // the href of each link, as written
};

// UTF-8 HTML of our own pages to pieces; unknown tags are ignored, script and style skipped.
HtmlPage parse_html(const std::string& utf8);

class SimpleBrowser : public CWndDoubleBuffer {
public:
    static constexpr UINT kControlId = 0xE900;
    enum Code : UINT {
        kBeforeNavigate2 = 0,
        kDocumentComplete = 1,
        kDownloadBegin = 2,
        kProgressChange = 3,
        kDownloadComplete = 4,
        kNavigateComplete2 = 5,
        kStatusTextChange = 6,
        kTitleChange = 7,
        kPrintTemplateInstantiation = 8,
        kPrintTemplateTeardown = 9,
    };
    struct Notify {
        NMHDR hdr;
        CString url, frame;
        const unsigned char* postData = nullptr;
        std::int32_t postDataSize = 0;
        CString headers;
        std::int32_t progress = 0, progressMax = 0;
        CString text;
    };

    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A file path or "file://" URL, relative ones from the current page's folder; "about:blank".
    void Navigate(const wchar_t* url);
    void GoBack();
    void GoForward();

    bool loaded() const { return loaded_; }
    const CString& url() const { return url_; }
    const HtmlPage& page() const { return page_; }
    int focused_link() const { return focusedLink_; }
    int scroll() const { return scroll_; }
    int document_height() const { return docHeight_; }
    bool can_go_back() const { return history_ > 0; }
    bool can_go_forward() const { return history_ + 1 < static_cast<int>(visited_.size()); }

    void Draw(CDC& dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Each sends its notification to the parent; OnBeforeNavigate2 returns the parent's answer (true: cancel).
    virtual bool OnBeforeNavigate2(const CString& url, const CString& frame);
    virtual void OnDocumentComplete(const CString& url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(int progress, int progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete2(const CString& url);
    virtual void OnStatusTextChange(const CString& text);
    virtual void OnTitleChange(const CString& text);

    void OnSizeChanged(int cx, int cy) override;
    void OnLButtonUp(UINT flags, CPoint p) override;

private:
    struct Placed {
        CRect rect;
        CString text;
        CFont* font;
        int link;
        bool bullet;
    };
    LRESULT Send(Notify& n, UINT code);
    bool Open(const CString& url, bool record);
    void Layout();
    void ScrollBy(int dy);
    void FocusNextLink();
    void FollowFocusedLink();
    CString Resolve(const CString& href) const;

    bool created_ = false;
    bool loaded_ = false;
    CString url_;
    CString error_;
    HtmlPage page_;
    std::vector<Placed> placed_;
    int docHeight_ = 0;
    int scroll_ = 0;
    int lineHeight_ = 16;
    int focusedLink_ = -1;
    std::vector<CString> visited_;
    int history_ = -1;
};

class HtmlDlg : public MyDialog {
public:
    HtmlDlg();
    // The page to show, and the folder its navigations must stay in (the help folder of the
    // display type unless set).
    CString url;
    CString root;

    SimpleBrowser& browser() { return browser_; }

protected:
    bool OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;

private:
    bool Inside(const CString& url) const;
    void NoCommand() {}

    SimpleBrowser browser_;
    FtionVoid<HtmlDlg> keyCommand_{this, &HtmlDlg::NoCommand};
};
