#include "gui/framework/html_view.h"

#include <gtest/gtest.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "testsupport/allocation_watch.h"

namespace {

namespace ht = host::ui::testing;

TEST(HtmlParse, WordsBreaksLinksTitleAndEntities) {
    const HtmlPage p = parse_html(
        "<html><head><title> Help &amp; keys </title><style>p{}</style></head><body>"
        "<h1>Keys</h1><p>Press <b>Enter</b>&nbsp;now &lt;1&gt; &#233;</p><!-- <a href=x> -->"
        "<ul><li><a href=\"keys.htm#top\">Keys page</a></li></ul><script>var a='<p>';</script></body>");
    EXPECT_EQ(p.title, CString(L"Help & keys"));
    ASSERT_EQ(p.links.size(), 1u);
    EXPECT_EQ(p.links[0], CString(L"keys.htm#top"));
    std::wstring words;
    for (const auto& piece : p.pieces)
        if (piece.kind == HtmlPage::kWord) words += std::wstring(piece.text.GetString()) + L"|";
    EXPECT_EQ(words, L"Keys|Press|Enter| now|<1>|\u00e9|Keys|page|");
    EXPECT_EQ(p.pieces[1].heading, 1);
    int bullets = 0, bold = 0, linked = 0;
    for (const auto& piece : p.pieces) {
        bullets += piece.kind == HtmlPage::kBullet;
        bold += piece.kind == HtmlPage::kWord && piece.bold;
        linked += piece.kind == HtmlPage::kWord && piece.link == 0;
    }
    EXPECT_EQ(bullets, 1);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(linked, 2);
    // Broken markup ends without a crash.
    EXPECT_NO_THROW(parse_html("<p>open <a href='x"));
    EXPECT_NO_THROW(parse_html("&#99999999; &#xD800; &; <"));
}

// Script and style blocks are skipped whatever the case of their tags; the work of a page full
// of them grows with the page, not with the page times its tags (each tag once lowered a copy of
// the whole page).
TEST(HtmlParse, ScriptAndStyleBlocksAreSkippedInLinearWork) {
    const HtmlPage p = parse_html("<SCRIPT>x</Script>one<Style>y</STYLE> two<script>z");
    std::wstring words;
    for (const auto& piece : p.pieces)
        if (piece.kind == HtmlPage::kWord) words += std::wstring(piece.text.GetString()) + L"|";
    EXPECT_EQ(words, L"one|two|");

    if (!testsupport::allocation_watch_available()) GTEST_SKIP() << "no allocation watch in this build";
    std::string page;
    for (int i = 0; i < 4000; ++i) page += i % 2 ? "<style>s</style>w " : "<script>s</script>w ";
    const std::size_t bytes = testsupport::bytes_allocated_during([&] { (void)parse_html(page); });
    EXPECT_LT(bytes, 200 * page.size()) << "page of " << page.size() << " bytes";
}

// Records the notifications the dialog's browser sends.
class NotifiedDlg : public HtmlDlg {
public:
    std::vector<UINT> codes;
    std::vector<CString> titles;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_NOTIFY) {
            const auto* n = reinterpret_cast<const SimpleBrowser::Notify*>(lp);
            codes.push_back(n->hdr.code);
            if (n->hdr.code == SimpleBrowser::kTitleChange) titles.push_back(n->text);
        }
        return HtmlDlg::WindowProc(msg, wp, lp);
    }
};

using host::ui::testing::Later;

class HtmlDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        std::string body = "<html><head><title>Help</title></head><body><h1>Help</h1>"
                           "<p><a href=\"keys.htm\">Keys</a> <a href=\"../outside.htm\">Outside</a></p>";
        for (int i = 0; i < 80; ++i) body += "<p>Line " + std::to_string(i) + " of the help text.</p>";
        Put("help/ENG/help.htm", body + "</body></html>");
        Put("help/ENG/keys.htm", "<title>Keys</title><p>The keys.</p>");
        Put("help/outside.htm", "<p>Not to be shown</p>");
    }
    CString Path(const char* rel) { return CString(host::from_utf8(N(rel).string()).c_str()); }
    std::wstring FirstWords(SimpleBrowser& b) {
        std::wstring s;
        for (const auto& r : ht::texts(&b)) s += r.text + L" ";
        return s;
    }
};

TEST_F(HtmlDlgTest, LinksHistoryAndTheHelpFolderWithTheKeyPanel) {
    StartPanel();
    NotifiedDlg dlg;
    dlg.url = Path("help/ENG/help.htm");
    dlg.root = Path("help/ENG");
    std::vector<CString> urls;
    bool outsideCancelled = false;
    Later script(500, [&] {
        SimpleBrowser& b = dlg.browser();
        urls.push_back(b.url());
        EXPECT_TRUE(b.loaded());
        ht::key(VK_TAB);  // first link: keys.htm
        ht::key(VK_RETURN);
        ht::run_until_idle();
        urls.push_back(b.url());
        ht::key(VK_BACK);
        ht::run_until_idle();
        urls.push_back(b.url());
        ht::key(VK_F5);  // forward
        ht::run_until_idle();
        urls.push_back(b.url());
        ht::key(VK_F2);  // the start page again
        ht::run_until_idle();
        urls.push_back(b.url());
        ht::key(VK_TAB);
        ht::key(VK_TAB);  // second link: outside the help folder
        ht::key(VK_RETURN);
        ht::run_until_idle();
        outsideCancelled = b.url() == dlg.url;
        const int before = b.scroll();
        ht::key(VK_F7);  // page down
        ht::run_until_idle();
        EXPECT_GT(b.scroll(), before);
        ht::key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.RunModal(), 27);
    ASSERT_EQ(urls.size(), 5u);
    EXPECT_EQ(urls[0], Path("help/ENG/help.htm"));
    EXPECT_EQ(urls[1], Path("help/ENG/keys.htm"));
    EXPECT_EQ(urls[2], Path("help/ENG/help.htm"));
    EXPECT_EQ(urls[3], Path("help/ENG/keys.htm"));
    EXPECT_EQ(urls[4], Path("help/ENG/help.htm"));
    EXPECT_TRUE(outsideCancelled);
    // After the blank start page, the events of a navigation in order: before, download begin, progress, download end, navigate, title, document.
    const std::vector<UINT> first(dlg.codes.begin() + 8, dlg.codes.begin() + 16);
    EXPECT_EQ(first, (std::vector<UINT>{0, 2, 3, 3, 4, 5, 7, 1}));
    ASSERT_GE(dlg.titles.size(), 3u);
    EXPECT_EQ(dlg.titles[1], CString(L"Help"));
    EXPECT_EQ(dlg.titles[2], CString(L"Keys"));
}

TEST_F(HtmlDlgTest, SoftKeysScrollAndAMissingPageSaysSo) {
    StartSoftKeys();
    HtmlDlg dlg;
    dlg.url = Path("help/ENG/help.htm");
    dlg.root = Path("help");
    int afterDown = 0, afterUp = -1;
    std::wstring shown;
    Later script(500, [&] {
        SimpleBrowser& b = dlg.browser();
        EXPECT_NE(FirstWords(b).find(L"Help"), std::wstring::npos);
        ht::key(VK_F3);  // page down
        ht::run_until_idle();
        afterDown = b.scroll();
        ht::key(VK_F2);  // page up
        ht::run_until_idle();
        afterUp = b.scroll();
        b.Navigate(Path("help/ENG/none.htm").GetString());
        shown = FirstWords(b);
        ht::key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.RunModal(), 27);
    EXPECT_GT(afterDown, 0);
    EXPECT_EQ(afterUp, 0);
    EXPECT_NE(shown.find(L"cannot be displayed"), std::wstring::npos);
}

}  // namespace
