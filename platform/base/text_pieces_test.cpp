#include "platform/base/text_pieces.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/utils_error.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/net/socket.h"

namespace {

TEST(TextTools, JoiningSkipsEmptyPartsButListsKeepThem) {
    EXPECT_EQ(join_words(L"a", L"", L"b"), CString(L"a b"));
    EXPECT_EQ(join_words(L"", L"x", L"", L"", L"y"), CString(L"x y"));
    EXPECT_EQ(join_with(L", ", L"a", L"b"), CString(L"a, b"));
    EXPECT_EQ(join_list({L"a", L"", L"b"}, L","), CString(L"a,,b"));
    EXPECT_EQ(join_list({}, L","), CString());
    CString t;
    append_with_separator(t, L"one");
    append_with_separator(t, L"two");
    EXPECT_EQ(t, CString(L"one\ntwo"));
    EXPECT_EQ(ensure_trailing_colon(L""), CString());
    EXPECT_EQ(ensure_trailing_colon(L"Speed"), CString(L"Speed:"));
    EXPECT_THROW(format_cstring(nullptr), std::invalid_argument);
}

TEST(TextTools, SplittingAndTokenizing) {
    std::vector<CString> tokens;
    tokenize(L",a,,b,", L",", tokens);
    EXPECT_EQ(tokens, (std::vector<CString>{L"a", L"b"}));
    EXPECT_EQ(split(L",a,,b,", L","), (std::vector<CString>{L"", L"a", L"", L"b", L""}));
    EXPECT_EQ(split(L"", L","), (std::vector<CString>{L""}));
    EXPECT_EQ(split_fixed(L"0123456789", 4), (std::vector<CString>{L"0123", L"4567"}));
    EXPECT_THROW(split_fixed(L"x", 0), std::invalid_argument);
    EXPECT_EQ(parse_int_list(L"1; x; 3abc;-4", L";"), (std::vector<int>{1, 3, -4}));
    EXPECT_EQ(lines_to_multi_string(L""), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(lines_to_multi_string(L"a\n\nb"), (std::vector<std::uint8_t>{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    EXPECT_EQ(count_leading_digits(L"+12.5 x"), 3);
    EXPECT_EQ(count_leading_digits(L"x12"), 0);
}

TEST(TextTools, SortingIgnoresCase) {
    std::vector<CString> v{L"b", L"A", L"a", L"B", L"c"};
    sort_cstrings(v);
    EXPECT_EQ(v[0].CompareNoCase(L"a"), 0);
    EXPECT_EQ(v[1].CompareNoCase(L"a"), 0);
    EXPECT_EQ(v[2].CompareNoCase(L"b"), 0);
    EXPECT_FALSE(cstrings_strictly_ascending({L"a", L"A"}));
    EXPECT_TRUE(cstrings_strictly_ascending({L"a", L"B", L"c"}));
    EXPECT_TRUE(cstrings_strictly_ascending({}));
}

TEST(TextTools, SearchingAndCutting) {
    EXPECT_EQ(text_between(L"x[unit]y", L"[", L"]"), CString(L"unit"));
    EXPECT_EQ(text_before(L"abc", L"z"), CString());
    EXPECT_EQ(text_after_last(L"a.b.c", L'.'), CString(L"c"));
    EXPECT_TRUE(starts_with_text(L"abc", L""));
    EXPECT_FALSE(starts_with_text(L"abc", nullptr));
    EXPECT_FALSE(contains_all(L"abc", {L"a", nullptr}));
    EXPECT_TRUE(ends_with_char(L"", L'x'));
    CString r = L"a-b_c";
    remove_chars(r, L"-_");
    EXPECT_EQ(r, CString(L"abc"));
}

TEST(TextTools, PathPieces) {
    EXPECT_EQ(file_name_part(L"C:\\a\\b.cfg"), CString(L"b.cfg"));
    EXPECT_EQ(join_cpath(L"", L"n"), CString(L"n"));
    EXPECT_EQ(join_cpath(L"d\\", L"n"), CString(L"d\\n"));
    EXPECT_EQ(join_cpath3(L"a", L"b", L"c"), CString(L"a/b/c"));
    EXPECT_EQ(split_folder(L"a\\b").second, CString(L"\\b"));
    EXPECT_EQ(split_folder(L"b").second, CString(L"b"));
    EXPECT_EQ(replace_extension(L"x\\a.b.txt", L".cfg"), CString(L"x\\a.b.cfg"));
    CString p = L"name";
    change_extension(p, L"lin");
    EXPECT_EQ(p, CString(L"name.lin"));
    change_extension(p, L"txt");
    EXPECT_EQ(p, CString(L"name.txt"));
    EXPECT_EQ(extension_part(L"a.b"), CString(L".b"));
    EXPECT_EQ(strip_extension(L"noext"), CString(L"noext"));
    EXPECT_EQ(temp_name(L"f"), CString(L"f.tmp"));
    EXPECT_EQ(backup_name(L"f"), CString(L"f.backup"));
}

TEST(TextTools, TimesAndDurations) {
    struct {
        const wchar_t* text;
        std::uint32_t ms;
    } parse[] = {{L"1:30", 5400000}, {L"0:0:1.5", 1500}, {L"abc", 0}, {L"", 0}, {L"x:2", 120000}};
    for (const auto& c : parse) EXPECT_EQ(parse_time_text(c.text), c.ms) << c.text;
    EXPECT_EQ(TimeOfDay(1, 2, 3, 0).Format(false, false), CString(L"01:02:03"));
    EXPECT_EQ(TimeOfDay(1800000).Format(true, true), CString(L"00:30"));
    EXPECT_EQ(TimeOfDay(90000).Format(true, false), CString(L"01:30"));
    EXPECT_EQ(duration_text(59000), CString(L"00:59"));
    EXPECT_EQ(duration_text(3600000), CString(L"01:00:00"));
    SYSTEMTIME st{};
    st.wYear = 7;
    st.wMonth = 1;
    st.wDay = 2;
    st.wMilliseconds = 5;
    EXPECT_EQ(datetime_text(st), CString(L"0007/01/02 00:00:00.005"));
    std::ostringstream out;
    write_systime(out, st);
    write_name_with_unit(out, {L"mm/s", L" v"});
    EXPECT_EQ(out.str(), "0007-01-02 00:00:00.005 v[mm/s]");
    EXPECT_EQ(swap_bytes32(0x11223344u), 0x44332211u);
}

TEST(TextTools, PeerAddressOfAnUnconnectedSocketIsUnknown) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(socket_peer_address(s), CString(L"???"));
    close(s);
    EXPECT_EQ(socket_peer_address(-1), CString(L"???"));
}

TEST(TextTools, SocketPeerFillsTheAddressOrThrowsTheSocketError) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof bound;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);

    sockaddr_in peer{};
    socket_peer(client, peer);
    EXPECT_EQ(peer.sin_family, AF_INET);
    EXPECT_EQ(peer.sin_port, bound.sin_port);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(socket_peer_address(client), CString(L"127.0.0.1"));

    try {
        socket_peer(listener, peer);
        ADD_FAILURE() << "a listening socket has no peer";
    } catch (const utils::UtilsErrorWinError& e) {
        EXPECT_EQ(e.Front(), CString(L"Error while getting socket ip address"));
        EXPECT_EQ(e.Code(), static_cast<DWORD>(WSAENOTCONN));
    }
    close(client);
    close(listener);
}

TEST(TextTools, GuidTextsInRegistryFormAndRandomGuidsOfVersionFour) {
    EXPECT_EQ(guid_text(GUID_DEVCLASS_PORTS), CString(L"{4D36E978-E325-11CE-BFC1-08002BE10318}"));
    std::set<std::wstring> seen;
    for (int i = 0; i < 16; ++i) {
        const GUID g = new_guid();
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        const CString text = guid_text(g);
        EXPECT_EQ(text.GetLength(), 38);
        seen.insert(text.str());
    }
    EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
