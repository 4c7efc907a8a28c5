// Assets through SDL_RWops: the engine's AssetReader for the SDL backend (on
// Android SDL_RWFromFile reads a relative path from inside the application
// package), and every SDL library that reads a picture, a font or a sound
// reads it through FileUtils and this reader, as an SDL_RWops.
#include <SDL.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/media_internal.h"
#include "engine/services/asset_reader.h"
#include "engine/services/file_utils.h"

namespace engine::sdl {

namespace {

class RWopsStream : public AssetStream {
public:
    explicit RWopsStream(SDL_RWops* rw) : rw_(rw) {}
    ~RWopsStream() override { SDL_RWclose(rw_); }
    int64_t size() override { return SDL_RWsize(rw_); }
    size_t read(void* into, size_t bytes) override { return SDL_RWread(rw_, into, 1, bytes); }
    bool seek(int64_t offset) override { return SDL_RWseek(rw_, offset, RW_SEEK_SET) == offset; }
    int64_t tell() override { return SDL_RWtell(rw_); }

private:
    SDL_RWops* rw_;
};

[[maybe_unused]] bool isRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class RWopsReader : public AssetReader {
public:
    bool exists(const std::string& path) override {
#ifdef __ANDROID__
        // Inside the package there is nothing to stat: the asset opens or it does not.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return false;
        SDL_RWclose(rw);
        return true;
#else
        return isRegularFile(path);
#endif
    }
    std::unique_ptr<AssetStream> open(const std::string& path) override {
#ifndef __ANDROID__
        // A folder opens as a file here too: only regular files count.
        if (!isRegularFile(path)) return nullptr;
#endif
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return nullptr;
        return std::make_unique<RWopsStream>(rw);
    }
#ifndef __ANDROID__
    bool plainFiles() const override {
        return true;
    }  // SDL_RWFromFile opens the file system's files here
#endif
};

// An AssetStream seen as an SDL_RWops (owned by it: closing frees the stream).
AssetStream* streamOf(SDL_RWops* rw) {
    return static_cast<AssetStream*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL streamSize(SDL_RWops* rw) {
    return streamOf(rw)->size();
}

Sint64 SDLCALL streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    AssetStream* s = streamOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = s->tell();
    } else if (whence == RW_SEEK_END) {
        base = s->size();
        if (base < 0) return SDL_SetError("asset size unknown");
    }
    if (base < 0 || base + offset < 0 || !s->seek(base + offset)) return SDL_SetError("asset seek failed");
    return base + offset;
}

size_t SDLCALL streamRead(SDL_RWops* rw, void* into, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    return streamOf(rw)->read(into, size * count) / size;
}

size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("assets are read only");
    return 0;
}

int SDLCALL streamClose(SDL_RWops* rw) {
    delete streamOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

void installAssetReader() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    setAssetReader(std::make_unique<RWopsReader>());
}

SDL_RWops* openAsset(const std::string& fullPath) {
    std::unique_ptr<AssetStream> stream = FileUtils::instance().openResolved(fullPath);
    if (!stream) {
        SDL_SetError("cannot open %s", fullPath.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = streamSize;
    rw->seek = streamSeek;
    rw->read = streamRead;
    rw->write = streamWrite;
    rw->close = streamClose;
    rw->hidden.unknown.data1 = stream.release();
    return rw;
}

}  // namespace engine::sdl
