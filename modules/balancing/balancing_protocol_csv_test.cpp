#include "modules/balancing/balancing_protocol_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gui/graphs/balance_demo_project.h"
#include "host/codepage.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;

class BalancingProtocolCsv : public testsupport::TempDirTest {
protected:
    std::unique_ptr<k2210::ProjectBalancer> Job() {
        balance_demo::Options o;
        o.planes = 2;
        auto demo = balance_demo::make_project(o);
        fs::create_directories(N("projects"));
        demo->parentFolder = P(L"projects");
        demo->name = L"Fan";
        EXPECT_EQ(demo->Save(), 0);
        auto p = std::make_unique<k2210::ProjectBalancer>();
        EXPECT_EQ(p->Open(demo->parentFolder, demo->name), 0);
        return p;
    }
};

TEST_F(BalancingProtocolCsv, WritesTheProjectsLinesIntoTheDisksProtocolFolder) {
    auto p = Job();
    const CString message = balancing::save_balancing_protocol_csv(*p, P(L"disk"));
    EXPECT_STREQ(message.GetString(), L"Balancing Report saved");
    const std::string csv = Read("disk/QM7balancer_protocol/Fan.csv");
    const std::string date = balancing::balancing_protocol_date(*p);
    ASSERT_EQ(date.size(), 19u);
    EXPECT_EQ(csv.rfind("name;Fan\r\ndate and time;" + date + "\r\nplanes;2\r\n", 0), 0u) << csv;
    // Every line ends in CR LF, none in a bare LF.
    for (std::size_t at = csv.find('\n'); at != std::string::npos; at = csv.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && csv[at - 1] == '\r') << at;
    EXPECT_NE(csv.find("correction weight 1\r\nplane 1;"), std::string::npos);
    EXPECT_NE(csv.find(";\xB0wr"), std::string::npos);  // the degree sign as one byte

    // A second save replaces the file whole.
    std::ofstream(N("disk/QM7balancer_protocol/Fan.csv"), std::ios::binary) << std::string(100000, 'z');
    balancing::save_balancing_protocol_csv(*p, P(L"disk"));
    EXPECT_EQ(Read("disk/QM7balancer_protocol/Fan.csv"), csv);
}

TEST_F(BalancingProtocolCsv, NoDiskNoFolderOrAnUnwritableFile) {
    auto p = Job();
    EXPECT_TRUE(balancing::save_balancing_protocol_csv(*p, L"").IsEmpty());
    Put("disk/QM7balancer_protocol", "a file where the folder goes");
    EXPECT_TRUE(balancing::save_balancing_protocol_csv(*p, P(L"disk")).IsEmpty());
    fs::create_directories(N("disk2/QM7balancer_protocol/Fan.csv"));
    EXPECT_STREQ(balancing::save_balancing_protocol_csv(*p, P(L"disk2")).GetString(), L"Balancing Report not saved");
    k2210::ProjectBalancer closed;
    EXPECT_TRUE(balancing::save_balancing_protocol_csv(closed, P(L"disk3")).IsEmpty());
    EXPECT_FALSE(Exists("disk3"));
}

}  // namespace
