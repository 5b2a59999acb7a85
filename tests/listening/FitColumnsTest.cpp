#include "listening/uFitColumns.h"

#include <gtest/gtest.h>

TEST(FitColumnWidths, FillTheSpaceInProportionKeepingEachMinimum)
{
    const struct {
        const char* name;
        QList<int> weights;
        QList<int> minimums;
        int available;
        QList<int> widths;
    } cases[] = {
        {"proportional", {20, 67, 149, 64}, {0, 0, 0, 0}, 600, {40, 134, 298, 128}},
        {"rounding goes to the last", {1, 1, 1}, {0, 0, 0}, 100, {33, 33, 34}},
        {"a column held at its minimum", {20, 67, 149, 28}, {10, 80, 50, 130}, 400, {22, 80, 168, 130}},
        {"held columns free space for others", {10, 10, 80}, {30, 30, 0}, 100, {30, 30, 40}},
        {"minimums beyond the space", {1, 1}, {80, 90}, 100, {80, 90}},
        {"no space", {5, 5}, {0, 0}, 0, {0, 0}},
        {"zero weights count as one", {0, 0}, {0, 0}, 10, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitColumnWidths(c.weights, c.minimums, c.available), c.widths);
    }
}
