/*
 * Opens and reads shipped files through one process-wide reader, with the C file functions as the
 * default. A caller takes the current reader from assetReader() and opens a path with it; the
 * plain reader passes this on to openPlainFile(), whose stream owns the open FILE. Installing a
 * reader swaps one atomic pointer, where null means the plain reader. Installed readers stay in a
 * list, so a swap does not destroy one still in use.
 */
#include "engine/services/asset_reader.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

class PlainFileStream : public AssetStream {
public:
    // f must be open and not null, as the destructor closes it unchecked.
    explicit PlainFileStream(FILE* f) : f_(f) {}
    ~PlainFileStream() override { std::fclose(f_); }
    int64_t size() override {
        struct stat st {};
        return fstat(fileno(f_), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }
    size_t read(void* into, size_t bytes) override { return std::fread(into, 1, bytes, f_); }
    bool seek(int64_t offset) override { return fseeko(f_, static_cast<off_t>(offset), SEEK_SET) == 0; }
    int64_t tell() override { return static_cast<int64_t>(ftello(f_)); }

private:
    FILE* f_;
};

class PlainFileReader : public AssetReader {
public:
    bool exists(const std::string& path) override {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    std::unique_ptr<AssetStream> open(const std::string& path) override { return openPlainFile(path); }
    bool plainFiles() const override { return true; }
};

// The installed reader. Replaced only at start-up, before any read; every
// reader installed is kept, so that one still in use on another thread stays valid.
std::atomic<AssetReader*> installed{nullptr};
std::mutex keptMutex;
std::vector<std::unique_ptr<AssetReader>>& kept() {
    static std::vector<std::unique_ptr<AssetReader>> readers;
    return readers;
}

}  // namespace

std::unique_ptr<AssetStream> openPlainFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return nullptr;
    struct stat st {};
    // fopen can succeed on a folder, so the open file itself is checked. No stream owns it yet,
    // hence the explicit fclose.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return std::make_unique<PlainFileStream>(f);
}

std::unique_ptr<AssetReader> makePlainFileReader() {
    return std::make_unique<PlainFileReader>();
}

AssetReader& assetReader() {
    static PlainFileReader plain;
    // Acquire pairs with the release store in setAssetReader(): a thread that sees the pointer
    // also sees the reader fully built.
    AssetReader* r = installed.load(std::memory_order_acquire);
    return r ? *r : plain;
}

void setAssetReader(std::unique_ptr<AssetReader> reader) {
    std::lock_guard<std::mutex> lock(keptMutex);
    // Taken before the move below empties reader.
    AssetReader* r = reader.get();
    if (reader) kept().push_back(std::move(reader));
    installed.store(r, std::memory_order_release);
}

}  // namespace engine
