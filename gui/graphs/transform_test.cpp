#include "gui/graphs/transform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

TEST(Transform, NoValuePassesEveryKindBothWaysButFltMaxIsANumber) {
    std::vector<std::unique_ptr<Transform>> kinds;
    kinds.push_back(std::make_unique<TransformIdentity>());
    kinds.push_back(std::make_unique<TransformLin1>(2.0, 1.0));
    kinds.push_back(std::make_unique<TransformLin2>(2.0, 1.0));
    kinds.push_back(std::make_unique<TransformLin3>(0.0, 5.0));  // even a zero factor
    kinds.push_back(std::make_unique<TransformLog1>(20.0, 1.0));
    kinds.push_back(std::make_unique<TransformPhase>());
    kinds.push_back(std::make_unique<TransformSqr>());
    for (const auto& t : kinds) {
        EXPECT_EQ(t->ToDisplay(DBL_MAX), DBL_MAX);
        EXPECT_EQ(t->FromDisplay(DBL_MAX), DBL_MAX);
        EXPECT_EQ(t->Apply(DBL_MAX), DBL_MAX);
        EXPECT_EQ(t->ToPhysical(DBL_MAX), DBL_MAX);
    }
    TransformLin1 half(0.5, 0.0);
    EXPECT_EQ(half.Apply(FLT_MAX), 0.5 * static_cast<double>(FLT_MAX));
    // Through a chain: every link lets the marker through.
    TransformSqr sqr;
    TransformLin2 lin2(&sqr, 2.0, 1.0);
    TransformLog1 db(&lin2, 10.0, 1.0);
    EXPECT_EQ(db.Apply(DBL_MAX), DBL_MAX);
    EXPECT_EQ(db.ToPhysical(DBL_MAX), DBL_MAX);
}

TEST(Transform, KindsFormulas) {
    TransformLog1 db(20.0, 1.0);
    EXPECT_DOUBLE_EQ(db.ToDisplay(10.0), 20.0);
    EXPECT_EQ(db.ToDisplay(0.0), DBL_MAX);
    EXPECT_EQ(db.ToDisplay(-5.0), DBL_MAX);
    EXPECT_NEAR(db.FromDisplay(40.0), 100.0, 1e-12);
    EXPECT_TRUE(db.IsLogarithmic());

    TransformPhase p;
    EXPECT_EQ(p.ToDisplay(-90.0), 270.0);
    EXPECT_EQ(p.ToDisplay(90.0), 90.0);
    EXPECT_EQ(p.ToDisplay(-400.0), -40.0) << "360 is added once";
    EXPECT_EQ(p.FromDisplay(270.0), 270.0);
    EXPECT_FALSE(p.IsContinuous());
    EXPECT_TRUE(TransformSqr().IsContinuous());

    EXPECT_EQ(TransformLin1(2.0, 1.0).ToDisplay(3.0), 7.0);
    EXPECT_EQ(TransformLin2(2.0, 1.0).ToDisplay(3.0), 8.0);
    EXPECT_EQ(TransformLin2(2.0, 1.0).FromDisplay(8.0), 3.0);
    EXPECT_EQ(TransformLin3(2.0, 1.0).FromDisplay(7.0), 3.0);
    EXPECT_TRUE(std::isnan(TransformSqr().ToPhysical(-4.0)));
}

TEST(Transform, ChainsApplyInnermostFirstAndReturnTheSameWay) {
    TransformLin2 lin2(2.0, 1.0);
    TransformSqr sqr(&lin2);
    EXPECT_EQ(sqr.Apply(3.0), 64.0);
    EXPECT_EQ(sqr.ToPhysical(64.0), 3.0);
    EXPECT_EQ(sqr.GetInner(), &lin2);
}

TEST(Transform, PixelMapOfAnIntervalAndOfAnEmptyOne) {
    double f = 0.0, o = 0.0;
    TransformLin3::MappingOf(0.0, 100.0, 10.0, 510.0, f, o);
    EXPECT_EQ(f, 5.0);
    EXPECT_EQ(o, 10.0);
    EXPECT_EQ(TransformLin3::Evaluate(20.0, f, o), TransformLin3(f, o).ToDisplay(20.0));
    TransformLin3::MappingOf(5.0, 5.0, 10.0, 200.0, f, o);
    TransformLin3 flat(f, o);
    EXPECT_EQ(flat.ToDisplay(5.0), 10.0);
    EXPECT_EQ(flat.ToDisplay(-1e6), 10.0);
    // The inline forms equal the virtual ones, markers and non-positive values included.
    for (double x : {-1.0, 0.0, 1e-3, 7.5, DBL_MAX}) {
        EXPECT_EQ(TransformLog1::Evaluate(x, 10.0, 2.0), TransformLog1(10.0, 2.0).ToDisplay(x));
        EXPECT_EQ(TransformLin3::Evaluate(x, -3.0, 2.0), TransformLin3(-3.0, 2.0).ToDisplay(x));
    }
}
