// AssetWriter and the group registry.
#include "tools/assetgen/writer.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/sound.h"

namespace assetgen {

namespace {
// A function-local static is built on first use. Registrations run from static initialisers in
// other source files, whose order is unspecified, so a plain global vector might not exist yet.
std::vector<AssetGroup>& groups() {
    static std::vector<AssetGroup> g;
    return g;
}
std::mutex g_pathsMutex;
// Shared by every AssetWriter in the process and guarded by g_pathsMutex.
std::set<std::string> g_paths;

// Mixes each byte by xor and multiply, wrapping modulo 2^32; the mask clears the top bit, so the
// result also fits a non-negative 32-bit signed int.
uint32_t pathSerial(const std::string& p) {
    uint32_t h = 2166136261u;
    for (unsigned char c : p) h = (h ^ c) * 16777619u;
    return h & 0x7FFFFFFF;
}
}  // namespace

bool registerGroup(const char* name, GroupFn fn) {
    // The constant result lets the registration macro initialise a static bool, which is what
    // makes the call run at program start.
    groups().push_back({name, std::move(fn)});
    return true;
}

const std::vector<AssetGroup>& registeredGroups() {
    return groups();
}

namespace {
std::vector<std::pair<std::string, PreviewFn>>& previews() {
    static std::vector<std::pair<std::string, PreviewFn>> p;
    return p;
}
}  // namespace

bool registerPreview(const char* name, PreviewFn fn) {
    previews().emplace_back(name, std::move(fn));
    return true;
}

const std::vector<std::pair<std::string, PreviewFn>>& registeredPreviews() {
    return previews();
}

// Returns a copy taken under the lock, so callers can iterate while other threads write. Paths are
// listed once target() claims them, which is before their bytes reach the disk.
std::vector<std::string> writtenPaths() {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    return {g_paths.begin(), g_paths.end()};
}

AssetWriter::AssetWriter(std::filesystem::path outDir, std::filesystem::path srcDir)
    : out_(std::move(outDir)), src_(std::move(srcDir)) {}

std::filesystem::path AssetWriter::target(const std::string& path) {
    std::filesystem::path rel(path);
    // On Windows "C:a.webp" is not absolute, yet joining it would discard out_; has_root_name()
    // catches it.
    if (path.empty() || rel.is_absolute() || rel.has_root_name())
        throw std::runtime_error("asset path must be relative: " + path);
    // Compares whole components: "a..b.webp" passes, "a/../b.webp" is refused.
    for (const auto& part : rel)
        if (part == "..") throw std::runtime_error("asset path leaves the output folder: " + path);
    {
        std::lock_guard<std::mutex> lock(g_pathsMutex);
        // Insert tests and claims in one step, so two threads cannot both get the same path. A
        // claim stays even if the write later fails.
        if (!g_paths.insert(rel.generic_string()).second) throw std::runtime_error("asset written twice: " + path);
    }
    std::filesystem::path full = out_ / rel;
    std::filesystem::create_directories(full.parent_path());
    return full;
}

void AssetWriter::bytes(const std::string& path, const std::vector<uint8_t>& data) {
    std::filesystem::path full = target(path);
    std::filesystem::path tmp = full;
    // "dice.webp" becomes "dice.webp.tmp" in the same folder, so the rename needs no copy across
    // filesystems.
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!f) throw std::runtime_error("cannot write " + tmp.string());
    }
    // The stream's scope has ended, so the file is flushed and closed before it replaces any
    // earlier one.
    std::filesystem::rename(tmp, full);
}

void AssetWriter::text(const std::string& path, const std::string& data) {
    bytes(path, std::vector<uint8_t>(data.begin(), data.end()));
}

void AssetWriter::webp(const std::string& path, const Canvas& c) {
    bytes(path, encodeWebp(c, true, 0));
}

void AssetWriter::webpLossy(const std::string& path, const Canvas& c, float quality) {
    bytes(path, encodeWebp(c, false, quality));
}

void AssetWriter::png(const std::string& path, const Canvas& c) {
    bytes(path, encodePng(c));
}

void AssetWriter::ogg(const std::string& path, const Sound& s) {
    // normalize() works in place, so a copy keeps the caller's sound unchanged.
    Sound n = s;
    n.normalize(-4.0f);  // Vorbis overshoots a little; this keeps decoded peaks under -3 dBFS
    // Deriving the serial from the path gives a file the same serial on every run.
    bytes(path, n.encodeOgg(0.5f, pathSerial(path)));
}

void AssetWriter::copyFile(const std::string& path, const std::filesystem::path& source) {
    std::ifstream f(source, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + source.string());
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bytes(path, data);
}

void AssetWriter::copySource(const std::string& path, const std::string& srcRelative) {
    copyFile(path, src_ / (srcRelative.empty() ? path : srcRelative));
}

}  // namespace assetgen
