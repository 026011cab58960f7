#include "platform/format/status_texts.h"

#include <gtest/gtest.h>

#include "platform/localisation/text_sections.h"

namespace {

TEST(SmallHelpers, ChecksumsSignatureAndBlockSizes) {
    const BYTE b[] = {1, 2, 3};
    EXPECT_EQ(xor_checksum(b, 3), 0);
    EXPECT_EQ(xor_checksum(b, 1), 1);
    EXPECT_EQ(xor_checksum(nullptr, 5), 0);
    BYTE sig[16];
    std::fill(std::begin(sig), std::end(sig), 0xAA);
    init_product_signature(sig);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sig)), "QM7");
    EXPECT_EQ(sig[15], 0);
    struct {
        DWORD in, out;
        int offset;
    } sizes[] = {{1, 32768, 0}, {65536, 65536, 4}, {65537, 196608, 8}, {200000, 200000, 12}};
    for (const auto& c : sizes) {
        DWORD s = c.in;
        EXPECT_EQ(round_block_size(s), c.offset) << c.in;
        EXPECT_EQ(s, c.out);
    }
}

TEST(SmallHelpers, ProductWordAndTextEdits) {
    EXPECT_EQ(replace_product_word(L"QM7_DISC not found"), CString(L"QM8_DISC not found"));
    set_product_program(ProductProgram::Stationcore);
    EXPECT_EQ(replace_product_word(L"QM7_DISC not found"), CString(L"QM7_DISC not found"));
    set_product_program(ProductProgram::Lumendeck);

    CString list;
    append_number(list, 3);
    append_number(list, 12);
    EXPECT_EQ(list, CString(L"3,12"));
    EXPECT_EQ(single_line_text(L"a\r\nb"), CString(L"a b"));
    EXPECT_EQ(line_count(L"a\nb\n"), 3);
    CString t = L".hidden";
    cut_at_first_dot(t);
    EXPECT_EQ(t, CString(L".hidden"));
    t = L"name_x_y";
    cut_at_first_underscore(t);
    EXPECT_EQ(t, CString(L"name"));
    t = L"ab";
    uppercase_prefix(t, 5);
    EXPECT_EQ(t, CString(L"AB"));
    replace_first_char(t, L'B', L'c');
    EXPECT_EQ(t, CString(L"Ac"));
}

TEST(SmallHelpers, StatusSummaryPicksTheFirstRuleThatHolds) {
    const auto& e = k2210::error_texts();
    MeasStatusSummary s;
    EXPECT_EQ(s.Text(), CString());
    s.Add(0x4, 0);
    s.Add(0x1, 2);
    EXPECT_EQ(s.Text(), e.Icp + L" 1");
    s.Add(0x20, 3);
    EXPECT_EQ(s.Text(), e.Icp + L" 1, 4");
    s.Add(0x8000, 0);
    EXPECT_EQ(s.Text(), e.Stream);

    MeasStatusSummary o;
    o.Add(0x10, 1);
    EXPECT_EQ(o.Text(), e.Overload + L" 2");
    MeasStatusSummary speed;
    speed.Add(0x1000 | 0x800, 0);
    EXPECT_EQ(speed.Text(), e.UnstableSpeed);
    EXPECT_EQ(bearing_db_error_text(99), k2210::bearing_database_error_texts().texts[0]);
}

}  // namespace
