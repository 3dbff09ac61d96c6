// The manual clock tests run on.
#include "Core/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ManualScheduler, RunsDueWorkInTimeOrder)
{
    ManualScheduler clock;
    std::vector<int> ran;
    clock.after(600, [&] { ran.push_back(600); });
    clock.after(400, [&] {
        ran.push_back(400);
        clock.after(100, [&] { ran.push_back(500); });
    });
    clock.advance(399);
    EXPECT_TRUE(ran.empty());
    clock.advance(201);
    EXPECT_EQ(ran, (std::vector<int>{400, 500, 600}));
}
