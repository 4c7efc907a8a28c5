// Fuzz target: a saved-match file ("vsComData.json", else "offlineData.json")
// read by the data store, and, when it is taken, the match resumed from it
// and played on for a while with every colour program-played.
// Promises: a file is taken whole or not at all; a taken match resumes with
// every piece on its road and plays on (never stops with nothing to do); the
// next save writes a whole file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/match/InGame.h"
#include "tests/reliability/file_checks.h"

namespace {

void CheckPieces(InGame& game) {
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) {
            const stMal& m = game.mal[c][k];
            fuzzsupport::Expect(m.roadIndex >= 0 && m.roadIndex <= game.Goal(), "a piece left its road");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    ResetEngine();
    WipeFiles();
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    engine::Random::instance().seed(static_cast<uint32_t>(size));
    WriteFile(Dir() + "vsComData.json", data, size);
    WriteFile(Dir() + "offlineData.json", data, size);

    const std::array<int, 16> posBefore = dh.malPos;
    const stGameStyle styleBefore = dh.gameStyle;
    dh.isLoadGame = false;
    dh.InGameLoad(GAMEMODE_VSCOM);
    if (!dh.isLoadGame) dh.InGameLoad(GAMEMODE_OFFLINE);
    if (!dh.isLoadGame) {
        Expect(dh.malPos == posBefore && dh.gameStyle.totalPlayer == styleBefore.totalPlayer &&
                   dh.gameStyle.gameMode == styleBefore.gameMode,
               "a refused file changed the store");
        return 0;
    }

    dh.isTutorial = 50;
    engine::Director& director = engine::Director::instance();
    director.runWithScene(InGame::CreateScene());
    director.applyPendingScene();
    InGame* game = InGame::Running();
    Expect(game != nullptr, "a taken saved match did not resume");
    engine::RetainGuard<InGame> keep(game);
    CheckPieces(*game);
    for (int c = 0; c < 4; ++c)
        if (rules::IsColorInPlay(game->TotalPlayer(), c) && !game->isComputer[c] && game->autoButtons[c])
            game->ItemBtListener(game->autoButtons[c], engine::TouchEventType::ENDED);
    for (int i = 0; i < 300 && !game->IsGameOver(); ++i) {
        // Every colour is program-played: a match with nothing left to happen has stopped.
        Expect(engine::headless::advanceToNextEvent(60 * engine::kTicksPerSecond) != 0, "the resumed match stopped");
        CheckPieces(*game);
    }
    const std::string file = Dir() + hDatahandler::SavedGameFileName(dh.gameStyle.gameMode);
    if (reliability::Exists(file)) {
        const std::string why = reliability::CheckSavedMatchText(reliability::Slurp(file));
        Expect(why.empty(), "the resumed match saved a broken file: " + why);
    }
    ResetEngine();
    return 0;
}
