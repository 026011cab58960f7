// The measurement types the graph settings dialog offers in each program.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/dialogs/graph_dialog.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "platform/base/product_identity.h"
#include "platform/settings/board_table_test_util.h"

namespace {

using Codes = std::vector<std::int32_t>;

// The lists as each program offers them (the engine's 30 and 31 stand in its list but are skipped).
const Codes kInteractiveLong{23, 1, 4, 2, 13, 14, 12, 10, 3, 28, 6, 7, 9,
                             29, 24, 15, 11, 19, 16, 17, 33, 22, 27, 25, 34, 35};
const Codes kEngineLong{23, 1, 4, 2, 13, 14, 12, 10, 3, 28, 6, 7, 9, 29, 24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25};
const Codes kShort{19, 20, 21};

class GraphDialogTypeListTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        table_.Save();
        instrument().InitCnt(1, 1);
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        table_.Restore();
        KeysTest::TearDown();
    }
    // The codes of a type row's choices, in their order.
    static Codes Offered(std::int32_t type, unsigned row, bool shortList) {
        k2210::MeasRecord r;
        r.definition = k2210::make_definition(type);
        CGraphDialog dlg;
        dlg.Init(r, &k2210::meas_limits(), false, false, shortList, true);
        // The lists are those of the open dialog's working definition.
        std::vector<CGraphDialog::Choice> choices;
        param_dialog_testing::Script<CGraphDialog> script(
            {param_dialog_testing::look<CGraphDialog>([&](CGraphDialog& d) { choices = d.ChoicesFor(row); }),
             param_dialog_testing::cancel<CGraphDialog>()});
        dlg.RunModal(false);
        EXPECT_TRUE(script.Finished());
        Codes codes;
        for (const CGraphDialog::Choice& c : choices) {
            std::int32_t code = 0;
            EXPECT_EQ(c.bytes.size(), sizeof code) << c.text.GetString();
            if (c.bytes.size() != sizeof code) continue;
            std::memcpy(&code, c.bytes.data(), sizeof code);
            codes.push_back(code);
        }
        return codes;
    }

private:
    board_table_testing::SavedBoardTable table_;
};

TEST_F(GraphDialogTypeListTest, EachProgramOffersItsOwnLongListAndBothTheSameShortOne) {
    struct Case {
        const char* name;
        ProductProgram program;
        const Codes& expected;
    };
    for (const Case& c : {Case{"lumendeck", ProductProgram::Lumendeck, kInteractiveLong},
                          Case{"stationcore", ProductProgram::Stationcore, kEngineLong}}) {
        SCOPED_TRACE(c.name);
        ScopedProductProgram program(c.program);
        const Codes offered = Offered(k2210::DataTypeSpec, 1, false);
        EXPECT_EQ(offered, c.expected);
        for (std::int32_t never : {30, 31, 32}) EXPECT_EQ(std::count(offered.begin(), offered.end(), never), 0) << never;
        EXPECT_EQ(Offered(k2210::DataTypeSpec, 1, true), kShort);
    }
}

// Kind 2 (the base type of a density or min/max definition) keeps only what the wrapper
// accepts, in the program's order; the engine never offers the wrappers themselves.
TEST_F(GraphDialogTypeListTest, TheBaseTypeListKeepsTheProgramsOrderAndOnlyWhatTheWrapperAccepts) {
    for (std::int32_t wrapper : {k2210::DataTypeDensity, k2210::DataTypeMinMax}) {
        k2210::DataCellTypeParam d = k2210::make_definition(wrapper);
        for (ProductProgram p : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
            SCOPED_TRACE(std::to_string(wrapper) + (p == ProductProgram::Lumendeck ? " lumendeck" : " stationcore"));
            ScopedProductProgram program(p);
            Codes expected;
            for (std::int32_t code : p == ProductProgram::Lumendeck ? kInteractiveLong : kEngineLong)
                if (!k2210::is_wrapper_type(code) && d.WrapperAllows(code)) expected.push_back(code);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(Offered(wrapper, 2, false), expected);
        }
    }
}

}  // namespace
