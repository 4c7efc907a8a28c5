// Files: the writable directory, the asset search paths, reading, removal and
// the atomic write used for every file a player cares about.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // The writable directory, always ending with '/'. Created on first use.
    // Desktop default: $XDG_DATA_HOME/zirk/, else ~/.local/share/zirk/;
    // ZIRK_WRITABLE_DIR overrides it, and so does setWritablePath.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // Asset folders searched in order for relative names. Default: ZIRK_ASSETS_DIR,
    // else an "assets" folder next to the running program or library.
    void setSearchPaths(const std::vector<std::string>& dirs);
    void addSearchPath(const std::string& dir, bool front = false);
    const std::vector<std::string>& getSearchPaths();

    // A relative name resolved against the search paths; an absolute path as is.
    // Empty when nothing exists there.
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& nameOrPath);
    bool isDirectoryExist(const std::string& path);
    bool createDirectory(const std::string& path);  // with parents

    // Reads at most maxBytes; false (and nothing read) when the file is missing,
    // unreadable or longer than maxBytes.
    bool readFile(const std::string& nameOrPath, std::string& out, size_t maxBytes = 64u << 20);
    std::string getStringFromFile(const std::string& nameOrPath);  // "" on failure

    // Writes the temporary file `fullPath` + ".tmp", fsyncs it, renames it over
    // `fullPath` and fsyncs the directory. On any failure the old file is
    // untouched, the temporary removed, and false returned. A process killed
    // mid-write leaves at most that one temporary, reused by the next write.
    // One writer per file at a time (the main thread).
    bool writeFileAtomic(const std::string& fullPath, const std::string& data);
    bool removeFile(const std::string& fullPath);
    bool renameFile(const std::string& from, const std::string& to);

    // Test hook: makes the n-th following atomic write fail part-way (1 = the next one); 0 turns it off.
    void failNthWrite(int n) { failCountdown_ = n; }

private:
    FileUtils();
    std::string writable_;
    std::vector<std::string> searchPaths_;
    bool searchInit_ = false;
    int failCountdown_ = 0;
};

}  // namespace engine
