/*
 * Builds the shared picture of the GDPR screens. AddBoard() comes first: the other two functions
 * hang their nodes on the board it returns and scale their fractions by its content size. Nothing
 * is kept between calls; a button reaches its screen only through its tag and callback.
 */
#include "game/consent/GdprLayout.h"

#include "engine/core/director.h"

namespace gdpr {

engine::Sprite* AddBoard(engine::Node* parent, int z) {
    const engine::Size win = engine::Director::instance().getVisibleSize();
    auto* board = engine::Sprite::create(kBoard);
    board->setPosition(win.width / 2, win.height / 2);
    parent->addChild(board, z);
    return board;
}

void AddTexts(engine::Sprite* board, const std::string& title, float titleFx, const std::string& content) {
    const engine::Size size = board->getContentSize();
    auto* titlePicture = engine::Sprite::create(title);
    // A title 50 high on a board 600 high goes to y = 600 - 70 = 530.
    titlePicture->setPosition(titleFx * size.width, size.height - 1.4f * titlePicture->getContentSize().height);
    board->addChild(titlePicture);

    auto* text = engine::Sprite::create(content);
    text->setPosition(0.5f * size.width, 0.6f * size.height);
    board->addChild(text);
}

engine::Button* AddButton(engine::Sprite* board, const std::string& file, float fx, float fy, int tag,
                          engine::Button::Callback listener) {
    const engine::Size size = board->getContentSize();
    auto* button = engine::Button::create(file, file);
    // Both states use the same picture, so this tint alone shows the press.
    if (engine::Sprite* pressed = button->getRendererClicked()) pressed->setColor({166, 166, 166});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setTag(tag);
    button->setPosition(fx * size.width, fy * size.height);
    button->addTouchEventListener(std::move(listener));
    board->addChild(button);
    return button;
}

}  // namespace gdpr
