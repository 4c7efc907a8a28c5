// Fonts: where the system keeps them, and the copies the game loads from fonts/;
// with them the Thai word dictionary the line breaker loads.
#include "tools/assetgen/fonts.h"

#include <filesystem>
#include <stdexcept>

#include "tools/assetgen/assetgen.h"

namespace assetgen {

std::string systemFontPath(const std::string& fileName) {
    static const char* kDirs[] = {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/",
                                  "/usr/share/fonts/truetype/noto/", "/usr/share/fonts/truetype/wqy/",
                                  "/usr/share/fonts/opentype/noto/"};
    for (const char* d : kDirs) {
        std::string p = std::string(d) + fileName;
        if (std::filesystem::exists(p)) return p;
    }
    throw std::runtime_error("font " + fileName +
                             " not found; install fonts-liberation2 fonts-noto-core fonts-wqy-microhei");
}

namespace {
void copyFonts(AssetWriter& out) {
    // The game names "fonts/arial.ttf"; Liberation Sans has Arial's metrics.
    out.copyFile("fonts/arial.ttf", systemFontPath("LiberationSans-Regular.ttf"));
    for (const char* name :
         {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
          "NotoSansThai-Regular.ttf", "NotoSansDevanagari-Regular.ttf", "wqy-microhei.ttc"})
        out.copyFile(std::string("fonts/") + name, systemFontPath(name));
}

// libthai's word dictionary (package libthai-data): Thai line breaks read it
// from the assets, as a phone has no system copy.
void copyThaiDictionary(AssetWriter& out) {
    const char* kDictionary = "/usr/share/libthai/thbrk.tri";
    if (!std::filesystem::exists(kDictionary))
        throw std::runtime_error(std::string(kDictionary) + " not found; install libthai-data");
    out.copyFile("thai/thbrk.tri", kDictionary);
}
}  // namespace

ZIRK_ASSET_GROUP("fonts", copyFonts);
ZIRK_ASSET_GROUP("thai", copyThaiDictionary);

}  // namespace assetgen
