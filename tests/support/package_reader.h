// An application package held in memory, as an Android APK's assets are to
// SDL: files by relative name, nothing on the disk. Records what was opened.
#pragma once

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/asset_reader.h"

namespace testsupport {

class MemoryStream : public engine::AssetStream {
public:
    explicit MemoryStream(const std::string& bytes) : bytes_(bytes) {}
    int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
    size_t read(void* into, size_t n) override {
        n = std::min(n, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    bool seek(int64_t offset) override {
        if (offset < 0 || static_cast<size_t>(offset) > bytes_.size()) return false;
        at_ = static_cast<size_t>(offset);
        return true;
    }
    int64_t tell() override { return static_cast<int64_t>(at_); }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

class PackageReader : public engine::AssetReader {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    bool exists(const std::string& path) override { return files.count(path) > 0; }
    std::unique_ptr<engine::AssetStream> open(const std::string& path) override {
        opened.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_unique<MemoryStream>(it->second);
    }
    // Takes a file of the generated assets into the package under the same name.
    void addFromDisk(const std::string& assetsDir, const std::string& name) {
        std::ifstream in(assetsDir + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        files[name] = s.str();
    }
};

}  // namespace testsupport
