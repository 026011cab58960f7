// Damaged help pages: the parser takes what it can without a crash or an
// overrun (the sanitizers watch), every piece it gives is a real one, every
// link a piece points to exists, and the work stays linear in the page (the
// bytes allocated are bounded by a multiple of its size).
#include <gtest/gtest.h>

#include <string>

#include "gui/framework/html_view.h"
#include "testsupport/byte_mutator.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(HtmlParseFuzz, DamagedPagesParseToConsistentPieces) {
    const std::string page =
        "<html><head><title>Help &amp; keys</title><style>p { color: red }</style>"
        "<script type='text/javascript'>var x = '<p>' + 1;</script></head><body>"
        "<h1>Keys</h1><h2>More</h2><p>Press <b>Enter</b>&nbsp;now &lt;1&gt; &#233; &#x41;</p>"
        "<!-- a <a href=x> comment --><ul><li><a href=\"keys.htm#top\">Keys</a></li>"
        "<li><i>two</i> <em>three</em> <strong>four</strong></li></ul><table><tr><th>a</th></tr></table>"
        "<br/><div>\xc3\xa9t\xc3\xa9</div><SCRIPT>y</SCRIPT><a href='b.htm'>b</a></body></html>";
    const std::string broken = "<p>open <a href='x&#99999999; &#xD800; &; <scr<script>ipt><!-- ";
    const long runs = k2210::fuzzing::run_mutations({bytes_of(page), bytes_of(broken)}, [](const Bytes& input) {
        const std::string text(input.begin(), input.end());
        const HtmlPage p = parse_html(text);
        for (const HtmlPage::Piece& piece : p.pieces) {
            EXPECT_GE(piece.kind, HtmlPage::kWord);
            EXPECT_LE(piece.kind, HtmlPage::kBullet);
            EXPECT_GE(piece.link, -1);
            EXPECT_LT(piece.link, static_cast<int>(p.links.size()));
            EXPECT_GE(piece.heading, 0);
            EXPECT_LE(piece.heading, 3);
        }
        EXPECT_LE(p.pieces.size(), 2 * text.size() + 2);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
