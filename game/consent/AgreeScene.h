// AgreeScene: the terms agreement shown to Korean players before their first game.
//
// Two scrolling panels (the terms of use, the consent to the collection of
// personal information), each with a check box below it. Both boxes ticked:
// "isAppFirst" becomes 1 and the scene moves on to the GDPR consent scene or
// the intro. The back key ends the application; there is no refuse button.
//
// The texts come from the property list "res/agree/agree_k.xml" (keys
// "agree_content_0".."agree_content_60" and "user_content_0".."user_content_19");
// a missing key shows an empty paragraph. The dictionary is read when the
// layer is constructed and lives as long as the layer. The boxes and marks are
// children of the layer, owned by the scene tree; the raw pointers here are
// valid for the layer's lifetime.
#pragma once

#include <map>
#include <string>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/services/plist_reader.h"

namespace engine {
class Sprite;
class NineSlice;
}  // namespace engine

class AgreeScene : public engine::Layer {
public:
    [[nodiscard]] static engine::Scene* createScene();
    [[nodiscard]] static AgreeScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    AgreeScene();  // reads the dictionary
    ~AgreeScene() override;

    static constexpr const char* kAgreeFile = "res/agree/agree_k.xml";
    static constexpr int kTermsParagraphs = 61;
    static constexpr int kUserParagraphs = 20;
    static constexpr int kTypeNone = 1;
    static constexpr int kTypeTerms = 2;
    static constexpr int kTypeUser = 3;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    void setTouchObjectOpacity(engine::Node* node, uint8_t opacity);
    void checkAgree();

    bool isCheckTerms = false;
    bool isCheckUser = false;
    engine::Sprite* termsBox = nullptr;
    engine::Sprite* termsMark = nullptr;
    engine::Sprite* userBox = nullptr;
    engine::Sprite* userMark = nullptr;

protected:
    // A panel with its scroll view of paragraphs `prefix`0..`prefix`(count-1),
    // the last one at the bottom; returns the panel.
    engine::NineSlice* addPanel(const std::string& prefix, int count, float centreY);
    engine::Sprite* addCheckBox(engine::NineSlice* panel, engine::Sprite** mark);
    engine::Vec2 touchPoint(engine::Touch* touch) const;

    engine::StringDictionary agreeDict;
    std::map<engine::Node*, int> touchObjectMap;
    engine::Node* touchObject = nullptr;
    int touchObjectType = kTypeNone;

    engine::TouchListener* touchListener_ = nullptr;
    engine::KeyListener* keyListener_ = nullptr;
};
