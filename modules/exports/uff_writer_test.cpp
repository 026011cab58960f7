#include "modules/exports/uff_writer.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir_test.h"

namespace {

class UffWriterTest : public testsupport::TempDirTest {};

TEST_F(UffWriterTest, FieldsStopAtColumnEightyAndLabelsAtTwenty) {
    {
        UffWriter w;
        ASSERT_TRUE(w.Create(P(L"a.uff")));
        w.WriteText(std::string(100, 'T'));
        w.WriteAxisRecord(11, "Velocity", std::string(30, 'u'));
        w.WriteInt(123456, 3);  // cut to its width
        w.WriteReal(1.0, 5, 13);
        w.FlushLine();
        for (int i = 0; i < 7; ++i) w.WriteReal(-2.5, 5, 13);  // the seventh crosses column 80
        w.FlushLine();
        w.WriteDate(FILETIME{0xFFFFFFFF, 0xFFFFFFFF});  // no calendar date: month "Jan"
        ASSERT_TRUE(w.Close());
    }
    const std::string file = Read("a.uff");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(80, 'T'));
    EXPECT_EQ(lines[1], "        11    0    0    0 Velocity             " + std::string(20, 'u'));
    EXPECT_EQ(lines[2], "123  1.00000E+00");
    EXPECT_EQ(lines[3].size(), 80u);
    EXPECT_EQ(lines[3].substr(78), " -");
    EXPECT_NE(lines[4].find("-Jan-"), std::string::npos) << lines[4];
    EXPECT_FALSE(UffWriter().Create(P(L"missing/a.uff")));
}

}  // namespace
