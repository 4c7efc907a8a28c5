// Step observers are called from the live list, not a copy made every frame:
// an observer may remove itself or another and add new ones while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"

namespace {

using engine::Director;

TEST(StepObservers, AddAndRemoveWhileBeingCalled) {
    Director& d = Director::instance();
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0, late = 0;
    a = d.addStepObserver([&] {
        calls.push_back("a");
        if (!late) late = d.addStepObserver([&] { calls.push_back("late"); });
    });
    b = d.addStepObserver([&] {
        calls.push_back("b");
        d.removeStepObserver(b);  // itself
        d.removeStepObserver(c);  // one not yet called this step
    });
    c = d.addStepObserver([&] { calls.push_back("c"); });

    engine::headless::stepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})) << "c was removed before its turn; late waits a step";
    calls.clear();
    engine::headless::stepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
    d.removeStepObserver(a);
    d.removeStepObserver(late);
    calls.clear();
    engine::headless::stepFrame();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
