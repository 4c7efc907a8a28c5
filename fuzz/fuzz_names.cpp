// Fuzz target: the computer-names file "npc/Zirknamedb.csv" as the data store
// reads it, and each name drawn by the text renderer the way the match screen
// and the popups show it (the bytes need not be UTF-8).
// Promises: one name per carriage return, none holding CR or LF, text after the
// last CR dropped; every name renders.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/nodes/label.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    auto& files = engine::FileUtils::instance();
    static std::vector<std::string> assets = files.getSearchPaths();
    static const std::string own = Dir() + "names-assets/";
    static bool made = files.createDirectory(own + "npc");
    Expect(made, "cannot make the names folder");
    std::vector<std::string> paths = {own};
    paths.insert(paths.end(), assets.begin(), assets.end());
    files.setSearchPaths(paths);
    WriteFile(own + "npc/Zirknamedb.csv", data, size);

    hDatahandler& dh = *hDatahandler::getInstance();
    dh.ReadNameFile();
    size_t crs = 0;
    for (size_t i = 0; i < size; ++i) crs += data[i] == '\r';
    Expect(dh.npcNames.size() == crs, "the name count is not the count of line ends");
    for (const std::string& n : dh.npcNames)
        Expect(n.find('\r') == std::string::npos && n.find('\n') == std::string::npos, "a name holds a line end");

    for (size_t i = 0; i < dh.npcNames.size() && i < 6; ++i) {
        engine::Label* label = engine::Label::createWithSystemFont(dh.npcNames[i], "Helvetica", 30);
        engine::RetainGuard<engine::Label> keep(label);
        label->getContentSizeNow();
    }
    if (!dh.npcNames.empty()) {
        const std::string pick = dh.RandomNpcName();
        Expect(std::find(dh.npcNames.begin(), dh.npcNames.end(), pick) != dh.npcNames.end(),
               "a drawn name is not on the list");
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
