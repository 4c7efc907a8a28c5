// Lifetimes in types: the retaining handle holds exactly one reference however
// it is moved, copied or given another object, and the one factory helper
// frees an object whose initialiser fails and hands a ready one to the pool.
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

TEST(Retained, HoldsOneReferenceThroughMovesCopiesAndResets) {
    bool aFreed = false, bFreed = false;
    Tracked* a = Tracked::create(&aFreed);
    Tracked* b = Tracked::create(&bFreed);
    AutoreleasePool::instance().drain();  // each would be freed now unless held
    EXPECT_TRUE(aFreed);
    a = Tracked::create(&aFreed);
    {
        Retained<Tracked> held(a);
        AutoreleasePool::instance().drain();
        ASSERT_FALSE(aFreed);
        EXPECT_EQ(a->referenceCount(), 1);

        Retained<Tracked> moved(std::move(held));
        EXPECT_EQ(held.get(), nullptr);
        EXPECT_EQ(moved.get(), a);
        EXPECT_EQ(a->referenceCount(), 1) << "a move hands the reference over";

        {
            Retained<Tracked> copy(moved);
            EXPECT_EQ(a->referenceCount(), 2);
        }
        EXPECT_EQ(a->referenceCount(), 1);

        std::vector<Retained<Tracked>> many;
        for (int i = 0; i < 20; ++i) many.emplace_back(a);  // the vector moves them as it grows
        EXPECT_EQ(a->referenceCount(), 21);
        many.clear();
        EXPECT_EQ(a->referenceCount(), 1);

        bFreed = false;
        b = Tracked::create(&bFreed);  // made after the drains above, which would have freed it
        Retained<Tracked> other(b);
        AutoreleasePool::instance().drain();
        ASSERT_FALSE(bFreed);
        other = moved;  // b goes, a is held twice
        EXPECT_TRUE(bFreed);
        EXPECT_EQ(a->referenceCount(), 2);
        other = std::move(other);  // moving onto itself keeps it
        EXPECT_EQ(a->referenceCount(), 2);

        moved.reset(a);  // the same object again
        EXPECT_EQ(a->referenceCount(), 2);
        moved.reset();
        EXPECT_EQ(a->referenceCount(), 1);
        EXPECT_FALSE(aFreed);
    }
    EXPECT_TRUE(aFreed) << "the last handle let go";
}

// An object whose initialiser answers as told.
class Initialised : public Object {
public:
    static inline int alive = 0;
    Initialised() { ++alive; }
    ~Initialised() override { --alive; }
    bool init(bool ok) { return ok; }
};

TEST(MakeAutoreleased, FreesWhatFailsToInitialiseAndPoolsWhatSucceeds) {
    AutoreleasePool& pool = AutoreleasePool::instance();
    pool.drain();
    EXPECT_EQ(makeAutoreleased<Initialised>(false), nullptr);
    EXPECT_EQ(Initialised::alive, 0);
    EXPECT_EQ(makeAutoreleasedBy<Initialised>([](Initialised&) { return false; }), nullptr);
    EXPECT_EQ(Initialised::alive, 0);
    EXPECT_EQ(pool.size(), 0u);

    Initialised* ok = makeAutoreleased<Initialised>(true);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->referenceCount(), 1);
    EXPECT_EQ(pool.size(), 1u);
    pool.drain();
    EXPECT_EQ(Initialised::alive, 0);
}

}  // namespace
}  // namespace enginetest
