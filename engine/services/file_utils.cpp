// Files: writable directory, asset search paths, bounded reads, atomic writes.
//
//   1. locating the writable directory and the assets folder
//   2. resolving names against the search paths
//   3. reading
//   4. atomic writing, removal, renaming
#include "engine/services/file_utils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string parentDir(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

// A relative folder is taken from the current directory, so that it can never be
// mistaken for an asset name resolved through the search paths.
std::string absoluteDir(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return dir;
    return withSlash(cwd) + dir;
}

std::string defaultWritableDir() {
    if (const char* env = std::getenv("ZIRK_WRITABLE_DIR"); env && *env) return withSlash(absoluteDir(env));
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return withSlash(xdg) + "zirk/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/zirk/";
    return "/tmp/zirk/";
}

// The folder holding this code: the shared library when we are one, else the program.
std::string moduleDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleDir), &info) && info.dli_fname && info.dli_fname[0] == '/') {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved)) {
            std::string p(resolved);
            // dladdr names the executable itself when the code is linked statically into it.
            return parentDir(p);
        }
    }
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        return parentDir(buf);
    }
    return "./";
}

bool isDir(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegular(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() = default;

// --- 1. locations -------------------------------------------------------------

std::string FileUtils::getWritablePath() {
    if (writable_.empty()) writable_ = defaultWritableDir();
    if (!isDir(writable_)) createDirectory(writable_);
    return writable_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir.empty() ? std::string() : withSlash(absoluteDir(dir));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& d : dirs)
        if (!d.empty()) searchPaths_.push_back(withSlash(d));
    searchInit_ = true;
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    getSearchPaths();
    if (dir.empty()) return;
    const std::string d = withSlash(dir);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), d);
    else
        searchPaths_.push_back(d);
}

const std::vector<std::string>& FileUtils::getSearchPaths() {
    if (!searchInit_) {
        searchInit_ = true;
        if (const char* env = std::getenv("ZIRK_ASSETS_DIR"); env && *env)
            searchPaths_.push_back(withSlash(env));
        else
            searchPaths_.push_back(moduleDir() + "assets/");
    }
    return searchPaths_;
}

// --- 2. resolving -------------------------------------------------------------

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return {};
    if (name[0] == '/') return isRegular(name) ? name : std::string();
    for (const auto& dir : getSearchPaths()) {
        std::string candidate = dir + name;
        if (isRegular(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& nameOrPath) { return !fullPathForFilename(nameOrPath).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) { return isDir(path); }

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    const std::string p = withSlash(path);
    while ((pos = p.find('/', pos + 1)) != std::string::npos) {
        partial = p.substr(0, pos);
        if (partial.empty() || isDir(partial)) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return isDir(p);
}

// --- 3. reading ---------------------------------------------------------------

bool FileUtils::readFile(const std::string& nameOrPath, std::string& out, size_t maxBytes) {
    const std::string path = fullPathForFilename(nameOrPath);
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    char buf[16384];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0) {
            if (data.size() + n > maxBytes) {
                ok = false;
                break;
            }
            data.append(buf, n);
        }
        if (n < sizeof buf) {
            if (std::ferror(f)) ok = false;
            break;
        }
    }
    std::fclose(f);
    if (!ok) return false;
    out = std::move(data);
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& nameOrPath) {
    std::string s;
    return readFile(nameOrPath, s) ? s : std::string();
}

// --- 4. writing ---------------------------------------------------------------

bool FileUtils::writeFileAtomic(const std::string& fullPath, const std::string& data) {
    if (fullPath.empty() || fullPath.back() == '/') return false;
    const std::string dir = parentDir(fullPath);
    // One fixed temporary name per file: a write killed half-way leaves at most
    // this one file, which the next write of the same file truncates and renames
    // away, so interrupted saves never pile up temporaries. Not following a link
    // keeps the write inside the folder.
    const std::string tmpl = fullPath + ".tmp";
    const int fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;

    bool ok;
    if (failCountdown_ > 0 && --failCountdown_ == 0) {
        // Injected failure: half the data reaches the temporary file, then the write "fails".
        writeAll(fd, data.data(), data.size() / 2);
        ok = false;
    } else {
        ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmpl.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) { return ::unlink(fullPath.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace engine
