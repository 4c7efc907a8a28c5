// zirk-resume-child FOLDER MODE: the second half of the save-and-resume
// property, in a process of its own. Starts the data store from FOLDER's files
// as a launch does, loads the saved match of MODE, takes the random engine's
// state from FOLDER/draws (so the die falls as it would have without the
// break), plays the match to its end on auto play and prints its end (one line
// of JSON). Exit status 0, or 1 with the reason on stderr.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/random.h"
#include "game/app/AppDelegate.h"
#include "tests/reliability/resume_match.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zirk-resume-child FOLDER MODE\n");
        return 1;
    }
    const std::string dir = argv[1];
    const int mode = std::atoi(argv[2]);
    engine::headless::install(engine::headless::Options{});
    AppDelegate::setDesignSize();
    engine::FileUtils::instance().setWritablePath(dir);
    engine::FileUtils::instance().setWriteBehind(true);  // as the game saves
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.InGameLoad(mode);
    if (!dh.isLoadGame) {
        std::fprintf(stderr, "the saved match was refused\n");
        return 1;
    }
    std::ifstream draws(dir + "draws");
    std::mt19937 generator;
    if (!(draws >> generator)) {
        std::fprintf(stderr, "no random state in %sdraws\n", dir.c_str());
        return 1;
    }
    engine::Random::instance().generator() = generator;
    InGame* game = resume::Launch();
    if (!game) {
        std::fprintf(stderr, "no match scene\n");
        return 1;
    }
    resume::AutoPlay(game);
    if (!resume::PlayOut(game)) {
        std::fprintf(stderr, "the resumed match did not end\n");
        return 1;
    }
    std::printf("%s\n", resume::EndOf(game).c_str());
    return 0;
}
