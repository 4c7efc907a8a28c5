// writer.h - where generated files go, and the registry of asset groups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

class Sound;

// Writes one group's files under the output folder. Paths are relative
// ("ingame/dice1.webp"); ".." and absolute paths are refused. Every file is
// written to a temporary name and renamed into place, so a killed run never
// leaves a torn picture behind. Writing the same path twice in one run throws.
class AssetWriter {
public:
    AssetWriter(std::filesystem::path outDir, std::filesystem::path srcDir);

    void webp(const std::string& path, const Canvas& c);  // lossless
    void webpLossy(const std::string& path, const Canvas& c, float quality = 92);
    void png(const std::string& path, const Canvas& c);
    void ogg(const std::string& path, const Sound& s);  // normalised to -4 dBFS peak
    void bytes(const std::string& path, const std::vector<uint8_t>& data);
    void text(const std::string& path, const std::string& data);
    void copyFile(const std::string& path, const std::filesystem::path& source);
    // Copies assets-src/<srcRelative> (default: the same relative path).
    void copySource(const std::string& path, const std::string& srcRelative = "");

    const std::filesystem::path& outDir() const { return out_; }
    const std::filesystem::path& srcDir() const { return src_; }
    std::filesystem::path srcPath(const std::string& rel) const { return src_ / rel; }

private:
    std::filesystem::path target(const std::string& path);
    std::filesystem::path out_, src_;
};

using GroupFn = std::function<void(AssetWriter&)>;
struct AssetGroup {
    std::string name;
    GroupFn fn;
};

bool registerGroup(const char* name, GroupFn fn);
const std::vector<AssetGroup>& registeredGroups();
// Every path written so far in this run (sorted), for the contact sheet.
std::vector<std::string> writtenPaths();

// Previews: a function composing a screen from generated files (for looking
// at how pictures fit together): `assetgen --out DIR --preview NAME OUT.png`.
using PreviewFn = std::function<Canvas(const std::filesystem::path& assetsDir)>;
bool registerPreview(const char* name, PreviewFn fn);
const std::vector<std::pair<std::string, PreviewFn>>& registeredPreviews();

// Encoders and decoders (codec.cpp).
std::vector<uint8_t> encodeWebp(const Canvas& c, bool lossless, float quality);
std::vector<uint8_t> encodePng(const Canvas& c);
Canvas decodeImageFile(const std::filesystem::path& file);  // .webp or .png

}  // namespace assetgen

#define ZIRK_ASSET_GROUP_CAT2(a, b) a##b
#define ZIRK_ASSET_GROUP_CAT(a, b) ZIRK_ASSET_GROUP_CAT2(a, b)
// Registers fn (void(AssetWriter&)) under a group name at program start.
#define ZIRK_ASSET_GROUP(name, fn) \
    static const bool ZIRK_ASSET_GROUP_CAT(zirkAssetGroup_, __LINE__) = ::assetgen::registerGroup(name, fn)
#define ZIRK_ASSET_PREVIEW(name, fn) \
    static const bool ZIRK_ASSET_GROUP_CAT(zirkAssetPreview_, __LINE__) = ::assetgen::registerPreview(name, fn)
