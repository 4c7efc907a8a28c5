// Reading the files the program ships (pictures, sounds, fonts, data files,
// the names file): one interface, so that the same code reads them where they
// are plain files (the desktop, the tests) and where they live inside an
// application package (Android: the SDL backend installs a reader over
// SDL_RWops, which reads from the package's assets there).
//
// Paths are those FileUtils resolves: an asset folder and the name. Files in
// the writable folder are plain files everywhere and never come here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// One open asset, read from the start in pieces. Owned by whoever opened it.
class AssetStream {
public:
    virtual ~AssetStream() = default;
    virtual int64_t size() = 0;                         // -1 when not known
    virtual size_t read(void* into, size_t bytes) = 0;  // 0 at the end or on failure
    virtual bool seek(int64_t offset) = 0;              // from the start
    virtual int64_t tell() = 0;
};

class AssetReader {
public:
    virtual ~AssetReader() = default;
    // Whether a file is there to read (a folder is not).
    virtual bool exists(const std::string& path) = 0;
    // Null when it cannot be opened. May be called from any thread.
    virtual std::unique_ptr<AssetStream> open(const std::string& path) = 0;
    // True when the assets are plain files of the file system, so that a
    // library that only takes a path can be given the asset's own.
    virtual bool plainFiles() const { return false; }
};

// The reader in use: plain files unless a backend installed another.
AssetReader& assetReader();
// Installs a reader for the whole process (null: plain files again). Call it
// before anything reads an asset; the reader lives until replaced.
void setAssetReader(std::unique_ptr<AssetReader> reader);

// Plain files (fopen), the reader where SDL is not linked.
std::unique_ptr<AssetReader> makePlainFileReader();
// A plain file opened for reading, as a stream (the writable folder's files).
std::unique_ptr<AssetStream> openPlainFile(const std::string& path);

}  // namespace engine
