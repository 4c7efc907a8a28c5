// Skeleton descriptions are parsed once and shared, yet a file whose bytes
// change is read afresh.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/director.h"
#include "engine/nodes/skeleton.h"
#include "engine/services/file_utils.h"

namespace {

using namespace engine;

// Loads one pair of files three times, then rewrites the JSON under the same path and loads it
// again, so both the sharing and the fresh reading are checked on the same cache.
TEST(SkeletonCache, SameFilesShareTheirClipsAndChangedFilesAreReadAgain) {
    Director::instance().reset();
    const std::string dir = FileUtils::instance().getWritablePath();
    std::ofstream(dir + "cache.atlas") << "one.webp\ntwo.webp\n";
    auto write = [&](int width, const char* clip) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a load below reads it.
        std::ofstream(dir + "cache.json") << "{\"width\": " << width << ", \"height\": 10, \"animations\": {\"" << clip
                                          << "\": [{\"page\": 1, \"seconds\": 0.5}]}}";
    };
    write(40, "shine");
    SkeletonAnimation* a = SkeletonAnimation::createWithJsonFile(dir + "cache.json", dir + "cache.atlas", 2.0f);
    SkeletonAnimation* b = SkeletonAnimation::createWithJsonFile(dir + "cache.json", dir + "cache.atlas", 2.0f);
    // At 2.0 the 40 by 10 in the JSON becomes 80 by 20, at 0.5 it becomes 20 by 5.
    SkeletonAnimation* half = SkeletonAnimation::createWithJsonFile(dir + "cache.json", dir + "cache.atlas", 0.5f);
    ASSERT_TRUE(a && b && half);
    EXPECT_TRUE(a->hasAnimation("shine"));
    EXPECT_TRUE(b->hasAnimation("shine"));
    EXPECT_EQ(b->getContentSize(), Size(80, 20));
    EXPECT_EQ(half->getContentSize(), Size(20, 5)) << "the scale is part of what is shared";

    // Path and scale stay as they were, so a cache keyed on these alone would still answer "shine"
    // and 80 by 20.
    write(60, "glow");
    SkeletonAnimation* c = SkeletonAnimation::createWithJsonFile(dir + "cache.json", dir + "cache.atlas", 2.0f);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->hasAnimation("glow"));
    EXPECT_FALSE(c->hasAnimation("shine"));
    EXPECT_EQ(c->getContentSize(), Size(120, 20));
    AutoreleasePool::instance().drain();
}

}  // namespace
