#include "platform/base/utils_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/log_test_util.h"

using ::testing::ElementsAre;

namespace {

std::vector<CString> lines_of(const utils::UtilsError& e) { return {e.Lines().begin(), e.Lines().end()}; }

TEST(UtilsError, LogsTheDetailOrElseTheTextAndKeepsOnlyTheText) {
    log_testing::MainLogCapture log;
    const utils::UtilsError a(L"A", L"");
    const utils::UtilsError b(L"A", L"B");
    const utils::UtilsError none(L"", L"");
    EXPECT_THAT(lines_of(a), ElementsAre(CString(L"A")));
    EXPECT_THAT(lines_of(b), ElementsAre(CString(L"A")));
    EXPECT_TRUE(none.Lines().empty());
    EXPECT_TRUE(none.Front().IsEmpty());
    EXPECT_THAT(log.Texts(), ElementsAre("A", "B", ""));
}

TEST(UtilsError, WrappingPutsTheNewTextFirst) {
    log_testing::MainLogCapture log;
    utils::UtilsError inner(L"X", L"");
    inner.AddLine(L"Y");
    inner.AddLine(L"");
    const utils::UtilsError outer(L"W", L"", inner);
    EXPECT_THAT(lines_of(outer), ElementsAre(CString(L"W"), CString(L"X"), CString(L"Y")));
    EXPECT_EQ(outer.Text(L"\n"), CString(L"W\nX\nY"));
    EXPECT_EQ(outer.Text(L" | "), CString(L"W | X | Y"));
    EXPECT_EQ(outer.Front(), CString(L"W"));
    EXPECT_EQ(outer.Details(), CString(L"X\nY"));
    // The wrap logs through "%s", so a percent sign in the text stays as it is.
    const utils::UtilsError percent(L"100%d", L"", inner);
    EXPECT_THAT(log.Texts(), ElementsAre("X", "W", "100%d"));
}

TEST(UtilsError, WinErrorCarriesTheSystemMessage) {
    log_testing::MainLogCapture log;
    const utils::UtilsErrorWinError e(L"A", ERROR_ACCESS_DENIED);
    EXPECT_THAT(lines_of(e), ElementsAre(CString(L"A"), CString(L"Access is denied.")));
    EXPECT_EQ(e.Code(), ERROR_ACCESS_DENIED);

    SetLastError(ERROR_FILE_NOT_FOUND);
    const utils::UtilsErrorWinError last(L"Open", L"Open detail");
    EXPECT_EQ(last.Code(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(last.Details(), CString(L"The file was not found."));

    const utils::UtilsErrorWinError unknown(L"U", L"", 4242);
    EXPECT_THAT(lines_of(unknown), ElementsAre(CString(L"U")));

    EXPECT_THAT(log.Texts(), ElementsAre("A / 0x5 / Access is denied.",
                                         "Open detail / 0x2 / The file was not found.",
                                         "U / 0x1092 / "));
}

TEST(UtilsError, ComErrorLine) {
    log_testing::MainLogCapture log;
    const utils::UtilsErrorHR e(L"COM", L"", static_cast<HRESULT>(0x80040205u));
    EXPECT_THAT(lines_of(e), ElementsAre(CString(L"COM"), CString(L"IDispatch error #5 (80040205)")));
    EXPECT_THAT(log.Texts(), ElementsAre("COM / IDispatch error #5 (80040205)"));
}

TEST(UtilsError, UserAbortHasNoLinesAndLogsNothing) {
    log_testing::MainLogCapture log;
    try {
        throw utils::UtilsErrorUserAbort();
    } catch (const utils::UtilsErrorUserAbort& e) {
        EXPECT_TRUE(e.Lines().empty());
    }
    EXPECT_TRUE(log.Texts().empty());
}

TEST(UtilsError, CheckRet) {
    log_testing::MainLogCapture log;
    EXPECT_NO_THROW(utils::check_ret(k2210::NoError));
    EXPECT_EQ(utils::make_error_from_ret(k2210::NoError), nullptr);
    try {
        utils::check_ret(k2210::Unknown);
        FAIL() << "no error";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Front(), k2210::ret_text(k2210::Unknown));
    }
}

TEST(UtilsError, FileSystemCodesTakeThePreciseCodeOfTheLastError) {
    log_testing::MainLogCapture log;
    // An open that fails because the folder is missing: path not found.
    const CString missing(std::wstring((log.Dir() / "no" / "such" / "file").wstring()));
    ASSERT_EQ(host::open_stream(missing.GetString(), "rb"), nullptr);
    ASSERT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    try {
        utils::check_ret(k2210::FileDescriptor);
        FAIL() << "no error";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Front(), k2210::ret_text(k2210::InvalidPath));
        EXPECT_EQ(e.Lines().size(), 1u);
    }

    // No more precise code: the Win32 error with its message.
    SetLastError(ERROR_ACCESS_DENIED);
    const auto error = utils::make_error_from_ret(k2210::Write);
    ASSERT_NE(error, nullptr);
    EXPECT_THAT(lines_of(*error), ElementsAre(k2210::ret_text(k2210::Write), CString(L"Access is denied.")));
}

struct ShownBox {
    CString caption, text;
    int count = 0;
};

TEST(UtilsError, ShowSendsCaptionAndTextToTheMessageBox) {
    log_testing::MainLogCapture log;
    ShownBox shown;
    auto old = utils::set_message_box_hook([&](const CString& caption, const CString& text) {
        shown.caption = caption;
        shown.text = text;
        ++shown.count;
    });
    utils::UtilsError e(L"A", L"");
    e.AddLine(L"B");
    e.AddLine(L"C");
    e.Show();
    EXPECT_EQ(shown.caption, CString(L"A"));
    EXPECT_EQ(shown.text, CString(L"B\nC"));

    utils::UtilsError().Show();
    EXPECT_EQ(shown.count, 1);

    EXPECT_TRUE(utils::check_ret_and_show(k2210::NoError, L"W", L""));
    EXPECT_EQ(shown.count, 1);
    EXPECT_FALSE(utils::check_ret_and_show(k2210::BadArg, L"Saving failed", L"save detail"));
    EXPECT_EQ(shown.count, 2);
    EXPECT_EQ(shown.caption, CString(L"Saving failed"));
    EXPECT_EQ(shown.text, k2210::ret_text(k2210::BadArg));

    utils::set_message_box_hook(old);
    utils::set_message_box_hook(nullptr);  // the default: into the log
    e.Show();
    const auto texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Message box: A / B");
    EXPECT_EQ(texts.back(), "C");
}

}  // namespace
