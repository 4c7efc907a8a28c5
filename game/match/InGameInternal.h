// Shortcuts shared by the InGame source files: the data store, sound and host
// messages, and a few node helpers.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/core/director.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"
#include "game/sound/hSound.h"

namespace ingame {

inline hDatahandler& Data() {
    return *hDatahandler::getInstance();
}
inline void PlayEffect(const char* file) {
    hSound::getInstance()->Sound_Effect(file);
}
inline void SendHost(int code, int value) {
    hNetworkMessage::JniMessage(code, value);
}

// The name of the tutorial's pointing hand, which the match looks for at every throw.
inline const std::string kFingerName = "finger";

inline engine::Director& Dir() {
    return engine::Director::instance();
}

// Menu items carry small integer codes in their user data.
inline void* CodeToUserData(int code) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(code));
}
inline int UserDataToCode(void* data) {
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

inline const engine::Color3B kGrey{128, 128, 128};

// `node` as a sprite, or null: a plain sprite (the pictures of the pieces and
// the die) is told by its type alone, without a search of the class tree.
inline engine::Sprite* AsSprite(engine::Node* node) {
    if (node && typeid(*node) == typeid(engine::Sprite)) return static_cast<engine::Sprite*>(node);
    return dynamic_cast<engine::Sprite*>(node);
}

// Shows `file` as both the normal and the selected picture of an item made of
// two plain sprites (the pieces, the die): the sprites show the new picture
// and the item takes its size, as new sprites of the file would give it.
// `texture`, when given, is the texture cache's picture of `file` (null when missing).
inline void ShowItemPicture(engine::MenuItemSprite* item, const std::string& file, engine::Texture* texture,
                            bool lookedUp) {
    engine::Sprite* normal = AsSprite(item->getNormalImage());
    engine::Sprite* selected = AsSprite(item->getSelectedImage());
    if (!normal || !selected) {
        item->setNormalImage(engine::Sprite::create(file));
        item->setSelectedImage(engine::Sprite::create(file));
        return;
    }
    // Already shown: the same texture is the same picture; a missing one is told by its name.
    auto shows = [&](const engine::Sprite* s) {
        return (texture && s->getTexture() == texture) || s->getFile() == file;
    };
    if (shows(normal) && shows(selected)) return;
    if (lookedUp) {
        normal->setTexture(file, texture);
        selected->setTexture(file, texture);
    } else {
        normal->setTexture(file);
        selected->setTexture(file);
    }
    item->setContentSize(normal->getContentSize());
}
inline void ShowItemPicture(engine::MenuItemSprite* item, const std::string& file) {
    ShowItemPicture(item, file, nullptr, false);
}

}  // namespace ingame
