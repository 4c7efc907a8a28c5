// The terms agreement: its two panels of paragraphs, the two check boxes with
// their press feedback, moving on when both are ticked, and the back key.
#include <gtest/gtest.h>

#include "engine/nodes/label.h"
#include "engine/nodes/nine_slice.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "engine/services/plist_reader.h"
#include "game/app/IntroLayer.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/FirstGDPRScene.h"
#include "tests/app/startup_fixture.h"

using namespace startup_test;
using engine::headless::touchBegan;
using engine::headless::touchEnded;
using engine::headless::touchMoved;

namespace {

// Starts the game in Korea with the terms not yet accepted, which leads to the agreement scene,
// and keeps a pointer to that scene. A test that starts the game again must fetch the pointer
// anew, because the old one belongs to the earlier run.
class AgreeSceneTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        start(kKorea);
        scene = current<AgreeScene>();
        ASSERT_NE(scene, nullptr);
    }

    // The scroll views in panel order (terms first).
    std::vector<engine::ScrollView*> scrollViews() const {
        // Panels are told from the scene's other children by their NineSlice type. The result
        // follows child order, which the callers rely on to tell terms from personal information.
        std::vector<engine::ScrollView*> out;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<engine::NineSlice*>(child))
                if (auto* s = findNode<engine::ScrollView>(child)) out.push_back(s);
        return out;
    }

    // The paragraph labels of a scroll view, bottom first.
    static std::vector<engine::Label*> paragraphs(engine::ScrollView* view) {
        // Labels sit two levels below the inner container, inside content nodes. The order is that
        // of the children, and the layout test confirms that it runs from the bottom up.
        std::vector<engine::Label*> out;
        for (engine::Node* content : view->getInnerContainer()->getChildren())
            for (engine::Node* n : content->getChildren())
                if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l);
        return out;
    }

    static engine::Vec2 centre(engine::Node* n) { return centreOf(n); }
    static engine::Vec2 outside() { return {360, 600}; }  // between the boxes and the panels

    void tick(engine::Node* box) { engine::headless::tap(centre(box)); }

    AgreeScene* scene = nullptr;
};

TEST_F(AgreeSceneTest, TwoPanelsOfParagraphsInReadingOrder) {
    // The expected texts come from the data file itself, so a change of wording does not break the
    // test. A change in the number of entries does: 61 terms paragraphs and 20 on personal
    // information make 81.
    const engine::StringDictionary terms = engine::PlistReader::dictionaryFromFile("res/agree/agree_k.xml");
    ASSERT_EQ(terms.size(), 81u);

    std::vector<engine::NineSlice*> panels;
    for (engine::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<engine::NineSlice*>(child)) panels.push_back(p);
    ASSERT_EQ(panels.size(), 2u);
    // The upper panel spans y 740 to 1280 and the lower one 100 to 640. That leaves two strips 100
    // high, centred at 690 and 50, where the check boxes stand.
    EXPECT_EQ(panels[0]->getWorldBoundingBox(), engine::Rect(0, 740, 720, 540));
    EXPECT_EQ(panels[1]->getWorldBoundingBox(), engine::Rect(0, 100, 720, 540));

    const auto views = scrollViews();
    ASSERT_EQ(views.size(), 2u);
    const struct {
        const char* prefix;
        size_t count;
    } expected[] = {{"agree_content_", 61}, {"user_content_", 20}};
    for (size_t v = 0; v < 2; ++v) {
        SCOPED_TRACE(expected[v].prefix);
        engine::ScrollView* view = views[v];
        // The window is the panel less a margin of 13 on each side: 720 - 26 = 694 wide and 540 -
        // 26 = 514 high.
        EXPECT_EQ(view->getContentSize(), engine::Size(694, 514));
        EXPECT_EQ(view->getBoundingBox().origin, engine::Vec2(13, 13));
        EXPECT_FLOAT_EQ(view->scrollOffset(), 0) << "starts at the top";

        const auto labels = paragraphs(view);
        ASSERT_EQ(labels.size(), expected[v].count);
        // Running height of the labels passed so far. Each label must begin exactly where the one
        // below it ends, so a gap or an overlap fails, and the final sum must equal the height of
        // the scrolled content.
        float y = 0;
        // In the terms panel, i = 0 expects agree_content_60 and i = 60 expects agree_content_0.
        for (size_t i = 0; i < labels.size(); ++i) {
            // Bottom first: the last paragraph lies at the bottom, paragraph 0 on top.
            const std::string key = expected[v].prefix + std::to_string(expected[v].count - 1 - i);
            EXPECT_EQ(labels[i]->getString(), terms.at(key)) << key;
            EXPECT_FLOAT_EQ(labels[i]->getBoundingBox().minY(), y) << key;
            EXPECT_EQ(labels[i]->getContentSize().width, 694) << key;
            y += labels[i]->getContentSize().height;
        }
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, y);
        EXPECT_GT(y, 514) << "the text is longer than its window and scrolls";
    }
}

TEST_F(AgreeSceneTest, CheckBoxesSitBelowTheirPanelsWithHiddenMarks) {
    const struct {
        engine::Sprite* box;
        engine::Sprite* mark;
        engine::Vec2 at;
    } boxes[] = {
        {scene->termsBox, scene->termsMark, {360, 690}},
        {scene->userBox, scene->userMark, {360, 50}},
    };
    for (const auto& b : boxes) {
        ASSERT_NE(b.box, nullptr);
        EXPECT_EQ(b.box->getPosition(), b.at);
        EXPECT_EQ(b.box->getLocalZOrder(), 10);
        EXPECT_EQ(b.box->pictureFile(), "res/agree/notice_check_00.png");
        // The mark is a child of its box, so its position is measured from the box and not from
        // the screen.
        EXPECT_EQ(b.mark->getParent(), b.box);
        EXPECT_EQ(b.mark->getPosition(), engine::Vec2(50, 35));
        EXPECT_FALSE(b.mark->isVisible());
    }
}

// With one box ticked the scene must stay, and nothing may be stored. Comparing the scene pointer
// shows that it is still the same scene, not a fresh one of the same type.
TEST_F(AgreeSceneTest, TickingOneBoxTwiceLeavesItUnticked) {
    tick(scene->termsBox);
    EXPECT_TRUE(scene->isCheckTerms);
    EXPECT_TRUE(scene->termsMark->isVisible());
    tick(scene->termsBox);
    EXPECT_FALSE(scene->isCheckTerms);
    EXPECT_FALSE(scene->termsMark->isVisible());
    EXPECT_EQ(current<AgreeScene>(), scene);
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 0);
}

TEST_F(AgreeSceneTest, BothTicksInEitherOrderMoveOnAtTheSecond) {
    for (bool userFirst : {true, false}) {
        SCOPED_TRACE(userFirst ? "personal information first" : "terms first");
        // The first round stores the acceptance, so the second needs a wiped store to be asked
        // again.
        wipe();
        start(kKorea);
        scene = current<AgreeScene>();
        ASSERT_NE(scene, nullptr);
        tick(userFirst ? scene->userBox : scene->termsBox);
        // Stops the test if one tick was enough to move on, since the next line reaches through
        // the scene pointer.
        ASSERT_EQ(current<AgreeScene>(), scene);
        tick(userFirst ? scene->termsBox : scene->userBox);
        EXPECT_NE(current<IntroLayer>(), nullptr);
        reloadStore();
        EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 1);
    }
}

// The acceptance is already stored when the GDPR scene appears, so that scene is an extra step
// after the agreement and not a condition for it.
TEST_F(AgreeSceneTest, AcceptingInAnEuCountryLeadsToTheGdprScene) {
    wipe();
    start({1, "AT"});
    scene = current<AgreeScene>();
    ASSERT_NE(scene, nullptr);
    tick(scene->termsBox);
    tick(scene->userBox);
    EXPECT_NE(current<FirstGDPRScene>(), nullptr);
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 1);
}

TEST_F(AgreeSceneTest, PressFeedbackFollowsTheFinger) {
    engine::Sprite* box = scene->termsBox;
    // Box and mark are read together because the mark must dim along with its box, even while it
    // is hidden. A pressed pair shows 100, a released one 255.
    auto opacities = [&] { return std::make_pair(int(box->getOpacity()), int(scene->termsMark->getOpacity())); };
    using P = std::pair<int, int>;

    touchBegan(centre(box));
    EXPECT_EQ(opacities(), (P{100, 100}));
    touchMoved(outside());
    EXPECT_EQ(opacities(), (P{255, 255}));
    touchMoved(centre(box));
    EXPECT_EQ(opacities(), (P{100, 100}));
    EXPECT_EQ(scene->userBox->getOpacity(), 255) << "the other box is untouched";

    // Ending outside the box changes nothing and lets it go.
    touchMoved(outside());
    touchEnded(outside());
    EXPECT_EQ(opacities(), (P{255, 255}));
    EXPECT_FALSE(scene->isCheckTerms);
    EXPECT_FALSE(scene->termsMark->isVisible());

    // Ending inside after a detour ticks it.
    touchBegan(centre(box));
    touchMoved(outside());
    touchMoved(centre(box));
    touchEnded(centre(box));
    EXPECT_TRUE(scene->isCheckTerms);
    EXPECT_EQ(opacities(), (P{255, 255}));
}

// A touch belongs to the place where it began: sliding onto a box later neither dims nor ticks it.
TEST_F(AgreeSceneTest, ATouchThatBeginsOutsideTicksNothing) {
    touchBegan(outside());
    touchMoved(centre(scene->userBox));
    touchEnded(centre(scene->userBox));
    EXPECT_FALSE(scene->isCheckUser);
    EXPECT_EQ(scene->userBox->getOpacity(), 255);

    // A box pressed, released on the other box: neither changes.
    touchBegan(centre(scene->termsBox));
    // The release lands on a box, but not on the one that was pressed, so it counts for neither.
    touchEnded(centre(scene->userBox));
    EXPECT_FALSE(scene->isCheckTerms);
    EXPECT_FALSE(scene->isCheckUser);
}

// A touch the system takes away (an incoming call) must not leave a box
// pressed: the other box would not take touches any more.
TEST_F(AgreeSceneTest, ACancelledTouchLetsTheBoxGo) {
    touchBegan(centre(scene->termsBox));
    // The touch is cancelled at the box's centre, where a normal release would tick it, so this
    // also shows that a cancel is not handled as a release.
    engine::Director::instance().eventDispatcher().touchCancelled(centre(scene->termsBox));
    EXPECT_EQ(scene->termsBox->getOpacity(), 255);
    EXPECT_FALSE(scene->isCheckTerms);
    tick(scene->userBox);
    EXPECT_TRUE(scene->isCheckUser);
}

TEST_F(AgreeSceneTest, BackKeyEndsTheGameAndTheNextStartAsksAgain) {
    tick(scene->termsBox);
    engine::headless::backKey();
    EXPECT_TRUE(ended());
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 0);

    // The store is deliberately not wiped here: the scene must come back because nothing was
    // accepted, not because the data is gone.
    start(kKorea);
    scene = current<AgreeScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isCheckTerms) << "ticks are not stored";
    EXPECT_FALSE(scene->termsMark->isVisible());
}

// A cut-down terms file holds just the first terms paragraph and the last one on personal
// information. The scene must still build every label and leave the others empty.
TEST_F(AgreeSceneTest, AMissingParagraphShowsEmpty) {
    auto& files = engine::FileUtils::instance();
    const std::vector<std::string> saved = files.getSearchPaths();
    const std::string dir = files.getWritablePath() + "short-terms/";
    ASSERT_TRUE(files.createDirectory(dir + "res/agree"));
    // The file has the same relative path as the real one, so it can take its place through the
    // search paths alone.
    ASSERT_TRUE(files.writeFileAtomic(dir + "res/agree/agree_k.xml",
                                      "<plist><dict><key>agree_content_0</key><string>only this</string>"
                                      "<key>user_content_19</key><string>and this</string></dict></plist>"));
    files.addSearchPath(dir, true);
    start(kKorea);
    // The paths go back before the first assertion that could leave the test early, so later tests
    // find the real files again.
    files.setSearchPaths(saved);

    scene = current<AgreeScene>();
    ASSERT_NE(scene, nullptr);
    const auto views = scrollViews();
    ASSERT_EQ(views.size(), 2u);
    const auto terms = paragraphs(views[0]);
    const auto user = paragraphs(views[1]);
    // The label counts match those of the full file, so they do not depend on which keys the file
    // holds.
    ASSERT_EQ(terms.size(), 61u);
    ASSERT_EQ(user.size(), 20u);
    // Labels run from the bottom up, so back() is paragraph 0 and front() is the last: number 60
    // for the terms and 19 for personal information.
    EXPECT_EQ(terms.back()->getString(), "only this");
    EXPECT_EQ(terms.front()->getString(), "");
    EXPECT_EQ(user.front()->getString(), "and this");
    EXPECT_EQ(user.back()->getString(), "");

    // The scene still works.
    tick(scene->termsBox);
    tick(scene->userBox);
    EXPECT_NE(current<IntroLayer>(), nullptr);
}

}  // namespace
