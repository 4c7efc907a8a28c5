// InGame creation and the start-up routine.
#include "game/match/InGame.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/action.h"
#include "engine/core/object.h"
#include "engine/core/render.h"
#include "game/host/HostMessages.h"
#include "game/match/InGameInternal.h"
#include "game/ui/ResultPopup.h"

using namespace ingame;

// The setup goes into the store first, because init takes the mode, board and level from there and
// not from an argument.
engine::Scene* InGame::CreateScene(const MatchSetup& setup) {
    StoreMatchSetup(setup, Data());
    return CreateScene();
}

engine::Scene* InGame::CreateScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    InGame* layer = InGame::create();
    // Without a layer the caller still gets an empty scene, in which Running() finds no InGame.
    if (!layer) return scene;
    const auto& scale = Data().GetScreenScale();
    layer->setScale(scale.x, scale.y);
    scene->addChild(layer);
    return scene;
}

InGame* InGame::create() {
    return engine::makeAutoreleased<InGame>();
}

InGame::~InGame() = default;  // the retained die, frames, jump and shine markers go with their handles

// Looks only at direct children of the running scene, which is where CreateScene puts the layer.
InGame* InGame::Running() {
    engine::Scene* scene = Dir().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<InGame*>(child)) return layer;
    return nullptr;
}

bool InGame::init() {
    // 1. layer and key listener
    if (!engine::Layer::init()) return false;
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    Dir().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    hDatahandler& dh = Data();
    // The result popup's pictures are decoded, and its texts rendered, while the match runs.
    engine::TextureCache::instance().prefetch(ResultPopup::Pictures());
    engine::TextureCache::instance().prefetchTexts(ResultPopup::Texts());
    // 2. back-key flags: only the match screen is armed
    for (int i = 0; i < BACKKEY_MATCH; ++i) dh.backKeyEnable[i] = false;
    // Flags with an index above BACKKEY_MATCH are left as they were.
    dh.backKeyEnable[BACKKEY_MATCH] = true;
    // 3. no music during a match
    hSound::Sound_StopBg();
    // 4.
    comLevel = dh.aiLevel;
    // Red stays at 13 whatever level was chosen: level 11 gives 13, 11, 11, 11.
    colorLevel = {13, comLevel, comLevel, comLevel};
    dh.isInGame = true;
    // Copied before the roads and rules are made, since the switch below and Goal() both depend on
    // it.
    mapKind = dh.mapKind;
    // 5. who the program plays
    const std::array<bool, 4> program = rules::ProgramPlayed(dh.gameStyle.gameMode, dh.gameStyle.totalPlayer);
    for (int c = 0; c < 4; ++c) isComputer[c] = program[c];
    // 6. the screen
    UISet();
    // 7. a new position (counters zero); a resumed match keeps the finishing
    // order its saved file holds
    position = rules::StartPosition();
    if (!dh.isLoadGame) dh.teamRank = {};
    for (e_ItemUse& use : itemUse) use = ITEM_NONE;
    selectedMal = nullptr;
    diceValue = 0;
    // 8. the board
    switch (mapKind) {
        case MAPKIND_BASIC:
            BasicMapRoadMake();
            break;
        case MAPKIND_PARCHEESI:
            ParcheesiMapRoadMake();
            break;
        case MAPKIND_SHORT:
            ShortMapRoadMake();
            break;
        default:
            break;
    }
    // The board and the set-up as the rules take them, fixed for the match.
    rules_ = MakeRules();
    // 9. red throws first unless a saved match says otherwise
    turnKind = TURN_RED_DICE;
    // Has to run once the roads and rules_ exist, and before SetTurnImage, which takes its turn
    // from Turn() and would otherwise show red's default.
    SavedGameSetting();
    // 10. first turn (also saves)
    SetTurnImage(Turn(), true);
    // 11. a full screen shows again
    SendHost(HOST_SCREEN_BACK, 0);
    // 12. per-frame routine
    scheduleUpdate();
    return true;
}

int InGame::TotalPlayer() const {
    return Data().gameStyle.totalPlayer;
}
int InGame::GameMode() const {
    return Data().gameStyle.gameMode;
}

// The setting points at this layer's roadCells and colorRoad instead of copying them, so it must
// not outlive the layer. The other values are copies taken now.
rules::Setting InGame::MakeRules() const {
    rules::Setting s;
    s.board.cells = &roadCells;
    s.board.roads = &colorRoad;
    // The goal is the last road index. On the basic board it is 51 loop steps + 5 home cells + 1 =
    // 57, with index 0 being the yard.
    s.board.goal = Goal();
    s.mapKind = mapKind;
    s.totalPlayer = TotalPlayer();
    s.gameMode = GameMode();
    return s;
}

// Reads the shown pieces, not position, so in the middle of a walk the two can differ.
rules::Position InGame::CurrentPosition() const {
    rules::Position pos{};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) pos[c][i] = mal[c][i].roadIndex;
    return pos;
}

// Count and picture change together here, because ShowPiece skips the picture when the stored
// count already matches.
void InGame::ShowStack(stMal& m, int count) {
    m.overlap = count;
    SetMalPicture(m, m.overlap);
}

std::vector<std::string> InGame::Pictures() {
    std::vector<std::string> files = {
        "ingame/board_zirk.webp",  "ingame/board_parcheesi.webp", "ingame/board_short.webp", "mainmenu/bg.webp",
        "mainmenu/bar_up.webp",    "mainmenu/gold.webp",          "ingame/auto_off.webp",    "ingame/auto_on.webp",
        "ingame/auto_circle.webp", "ingame/button_pause.webp",    "ingame/turn_ui.webp",     "ingame/turn_red.webp",
        "ingame/turn_green.webp",  "ingame/turn_blue.webp",       "ingame/turn_yellow.webp", "ingame/turn_check.webp",
        "ingame/item1.webp",       "ingame/item2.webp",           "ingame/item3.webp",       "ingame/select2.webp",
        "ingame/goal.webp",        "ingame/win_trophy.webp",      "ingame/win_gold.webp",    "etc/tutorial.webp",
    };
    for (int face = 1; face <= 6; ++face) files.push_back("ingame/dice" + std::to_string(face) + ".webp");
    // Twelve frames with two-digit numbers, from "diceani00" to "diceani11".
    for (int frame = 0; frame <= 11; ++frame) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "ingame/diceani%02d.webp", frame);
        files.push_back(buf);
    }
    // Names come from MalPicture, so the files decoded ahead are the ones the pieces ask for
    // later.
    for (int color = 0; color < 4; ++color)
        for (int number = 1; number <= 4; ++number) files.push_back(MalPicture(color, number));
    return files;
}

namespace {
// "ingame/object_<colour><n>.webp" for every colour and count, made once.
std::array<std::array<std::string, 4>, 4> MakeMalFiles() {
    // In colour index order, the same order as colorRoad.
    static const char* kStems[4] = {"red", "green", "blue", "yellow"};
    std::array<std::array<std::string, 4>, 4> files;
    for (int c = 0; c < 4; ++c)
        for (int n = 1; n <= 4; ++n) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "ingame/object_%s%d.webp", kStems[c], n);
            // Counts start at 1 and slots at 0: colour 2 with count 3 goes to files[2][2],
            // "ingame/object_blue3.webp".
            files[c][n - 1] = buf;
        }
    return files;
}
}  // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid.
const std::string& InGame::MalPicture(int color, int number) {
    static const std::array<std::array<std::string, 4>, 4> kFiles = MakeMalFiles();
    // A colour out of range falls back to red instead of reading outside the table.
    const size_t c = color < 0 || color > 3 ? 0 : static_cast<size_t>(color);
    // A count of 0 gives slot 0 and a count of 7 gives slot 3.
    const size_t n = static_cast<size_t>(std::clamp(number, 1, 4) - 1);
    return kFiles[c][n];
}

// The animation serves as an indexed holder of the sixteen textures, filled on first use.
engine::Texture* InGame::MalTexture(int color, int number) {
    if (!malFaces) {
        std::vector<std::string> files;
        // The order of these loops fixes the index formula at the end; change both together.
        for (int c = 0; c < 4; ++c)
            for (int n = 1; n <= 4; ++n) files.push_back(MalPicture(c, n));
        malFaces.reset(engine::Animation::create(files, 0.0f));
    }
    const size_t c = color < 0 || color > 3 ? 0 : static_cast<size_t>(color);
    const size_t n = static_cast<size_t>(std::clamp(number, 1, 4) - 1);
    // Four frames per colour: colour 2 with count 3 is frame 2 * 4 + 2 = 10. The fallbacks match
    // those in MalPicture, so file name and texture belong to the same picture.
    return malFaces->frameTexture(c * 4 + n);
}

void InGame::SetMalPicture(stMal& m, int number) {
    // A piece without its button has nothing to draw on, though ShowStack has already stored its
    // count.
    if (!m.menuItem) return;
    const std::string& file = MalPicture(m.color, number);
    ShowItemPicture(m.menuItem, file, MalTexture(m.color, number), true);
}
