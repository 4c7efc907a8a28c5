// System fonts the generator draws with and copies into the game's fonts/.
#pragma once

#include <string>

namespace assetgen {

// Full path of a Debian-installed font file by its file name
// ("LiberationSans-Bold.ttf", "NotoSansThai-Regular.ttf", "wqy-microhei.ttc").
// Throws with the package to install when it is missing.
std::string systemFontPath(const std::string& fileName);

}  // namespace assetgen
