// Files: writable directory, asset search paths, bounded reads, atomic writes.
//
//   1. locating the writable directory and the assets folder
//   2. resolving names against the search paths
//   3. reading
//   4. atomic writing, removal, renaming
//   5. writing behind the caller
#include "engine/services/file_utils.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/services/asset_reader.h"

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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') return withSlash(xdg) + "zirk/";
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
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegular(const std::string& path) {
    struct stat st {};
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

// Creates the temporary for a write of `fullPath`, always a new regular file
// inside the folder: it is created exclusively and never through a link. What
// lies at the fixed name (left by a write that was killed, or anything else: a
// link, a folder, a pipe) is removed first, a link itself and never what it
// points to. When the name cannot be cleared (a folder with something in it),
// a unique name beside it is used instead. `tmp` is set to the name used.
int openTemporary(const std::string& fullPath, std::string& tmp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    tmp = fullPath + ".tmp";
    int fd = ::open(tmp.c_str(), kFlags, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(tmp.c_str()) != 0 && errno == EISDIR) ::rmdir(tmp.c_str());
    fd = ::open(tmp.c_str(), kFlags, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    std::string name = fullPath + ".tmp.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) tmp = name;
    return fd;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() {
    // A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends
    // the process by default. Ignored, the write fails with EFBIG instead and
    // is handled like a full disk: the old file stays, the game plays on. A
    // handler the host installed is left alone.
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL && !(current.sa_flags & SA_SIGINFO))
        signal(SIGXFSZ, SIG_IGN);
}

// How long the writing thread, woken by a save, lets newer saves of the same
// files replace it before it writes: a few frames, far below the seconds
// between two turns' saves in play, so a burst (a fast-forwarded match, a
// menu saving twice) costs one write per file.
constexpr std::chrono::milliseconds kGatherTime{25};

// The queue of writes behind the caller and its one thread.
struct FileUtils::Behind {
    struct Job {
        std::string path;
        std::string data;
        TextBuilder build;  // when set, makes `data` as the job is carried out
        bool remove = false;
        const void* state = nullptr;  // the caller's state `build` reads (writeLaterFromState)
    };
    std::mutex mutex;
    std::condition_variable wake;  // to the thread: work queued, or stop
    std::condition_variable idle;  // to waiters: a job is finished
    std::deque<Job> queue;
    // The newest state of each path whose last try failed, oldest first. Tried
    // again with the next queued job, by flushWrites, at the thread's end, and
    // on its own once `retryAt` has passed.
    std::deque<Job> failed;
    std::chrono::steady_clock::time_point retryAt;
    bool triedAtStop = false;
    bool busy = false;     // a job is being carried out...
    std::string busyPath;  // ...on this path
    bool stop = false;
    bool sleeping = false;  // the thread waits for work (only then does it need waking)
    int waiters = 0;        // callers waiting for a job to finish
    std::thread* thread = nullptr;
    std::atomic<bool> running{false};  // `thread` is set: lets a save skip the lock to check it
    std::atomic<int> outstanding{0};   // queued or in progress; read without the lock
    std::atomic<uint64_t> changes{0};  // queueChanges(): changed under the lock, read without it
    WriteCounts counts;

    bool holds(const std::string& path) const {
        if (busy && busyPath == path) return true;
        return queued(path);
    }
    bool queued(const std::string& path) const {
        for (const Job& j : queue)
            if (j.path == path) return true;
        return false;
    }
    // A newer state of `path` has come: a failed older one is not tried again.
    void forgetFailed(const std::string& path) {
        const auto it = std::find_if(failed.begin(), failed.end(), [&](const Job& j) { return j.path == path; });
        if (it == failed.end()) return;
        failed.erase(it);
        ++counts.superseded;
    }
    // The failed states go to the end of the queue, in the order they were made.
    void retryFailed() {
        if (!failed.empty()) ++changes;
        for (Job& j : failed) {
            queue.push_back(std::move(j));
            ++outstanding;
        }
        failed.clear();
    }
};

// --- 1. locations -------------------------------------------------------------

std::string FileUtils::getWritablePath() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(writableMutex_);
        if (writable_.empty()) writable_ = defaultWritableDir();
        dir = writable_;
    }
    if (!isDir(dir)) createDirectory(dir);
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(writableMutex_);
    writable_ = dir.empty() ? std::string() : withSlash(absoluteDir(dir));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    // "" is the asset reader's own root: names reach it relative (inside an
    // Android package, SDL_RWFromFile reads relative names from the assets).
    for (const auto& d : dirs) searchPaths_.push_back(d.empty() ? std::string() : withSlash(d));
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
    if (name[0] == '/') {
        if (isWritablePath(name)) {
            waitFor(name);
            return isRegular(name) ? name : std::string();
        }
        return assetReader().exists(name) ? name : std::string();
    }
    for (const auto& dir : getSearchPaths()) {
        std::string candidate = dir + name;
        if (assetReader().exists(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& nameOrPath) {
    return !fullPathForFilename(nameOrPath).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) {
    return isDir(path);
}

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

bool FileUtils::isWritablePath(const std::string& fullPath) {
    // Pictures are decoded on worker threads too: only read the folder here,
    // never choose it (an unset folder is nobody's: the path is an asset).
    std::lock_guard<std::mutex> lock(writableMutex_);
    return !writable_.empty() && fullPath.compare(0, writable_.size(), writable_) == 0;
}

std::unique_ptr<AssetStream> FileUtils::openResolved(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    if (isWritablePath(fullPath)) {
        waitFor(fullPath);
        return openPlainFile(fullPath);
    }
    return assetReader().open(fullPath);
}

std::unique_ptr<AssetStream> FileUtils::openForReading(const std::string& nameOrPath) {
    return openResolved(fullPathForFilename(nameOrPath));
}

bool FileUtils::readFile(const std::string& nameOrPath, std::string& out, size_t maxBytes) {
    std::unique_ptr<AssetStream> in = openForReading(nameOrPath);
    if (!in) return false;
    const int64_t size = in->size();
    if (size > 0 && static_cast<uint64_t>(size) > maxBytes) return false;
    std::string data;
    if (size > 0) data.reserve(static_cast<size_t>(size));
    char buf[16384];
    for (;;) {
        const size_t n = in->read(buf, sizeof buf);
        if (n == 0) break;
        if (data.size() + n > maxBytes) return false;
        data.append(buf, n);
    }
    // A short read (an error) leaves less than the file said it holds.
    if (size >= 0 && data.size() != static_cast<size_t>(size)) return false;
    out = std::move(data);
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& nameOrPath) {
    std::string s;
    return readFile(nameOrPath, s) ? s : std::string();
}

bool FileUtils::readFileStart(const std::string& nameOrPath, std::string& out, size_t bytes) {
    std::unique_ptr<AssetStream> in = openForReading(nameOrPath);
    if (!in) return false;
    std::string data(bytes, '\0');
    size_t got = 0;
    while (got < bytes) {
        const size_t n = in->read(data.data() + got, bytes - got);
        if (n == 0) break;
        got += n;
    }
    data.resize(got);
    out = std::move(data);
    return true;
}

std::string FileUtils::plainFileFor(const std::string& name) {
    const std::string path = fullPathForFilename(name);
    if (path.empty() || isWritablePath(path) || assetReader().plainFiles()) return path;
    // Inside a package: a copy in the writable folder, made once (and again
    // when its size no longer matches).
    std::unique_ptr<AssetStream> in = assetReader().open(path);
    if (!in) return {};
    const std::string copy = getWritablePath() + ".assets/" + name;
    struct stat st {};
    if (stat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == in->size()) return copy;
    std::string data;
    char buf[16384];
    while (const size_t n = in->read(buf, sizeof buf)) data.append(buf, n);
    if (!createDirectory(parentDir(copy)) || !writeFileAtomic(copy, data)) return {};
    return copy;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::lstat((withSlash(dir) + name).c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            names.push_back(name);
    }
    ::closedir(d);
    return names;
}

// --- 4. writing ---------------------------------------------------------------

bool FileUtils::writeFileAtomic(const std::string& fullPath, const std::string& data) {
    waitFor(fullPath, true);
    return writeNow(fullPath, data);
}

void FileUtils::syncDirectory(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex_);
        observer = syncObserver_;
    }
    if (observer) observer(dir);
}

void FileUtils::setSyncObserver(std::function<void(const std::string& dir)> observer) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    syncObserver_ = std::move(observer);
}

bool FileUtils::writeNow(const std::string& fullPath, const std::string& data) {
    if (fullPath.empty() || fullPath.back() == '/') return false;
    const std::string dir = parentDir(fullPath);
    // One fixed temporary name per file: a write killed half-way leaves at most
    // this one file, which the next write of the same file replaces and renames
    // away, so interrupted saves never pile up temporaries.
    std::string tmpl;
    const int fd = openTemporary(fullPath, tmpl);
    if (fd < 0) return false;

    bool ok;
    int countdown = failCountdown_.load();
    while (countdown > 0 && !failCountdown_.compare_exchange_weak(countdown, countdown - 1)) {
    }
    if (countdown == 1) {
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
    syncDirectory(dir);
    return true;
}

bool FileUtils::removeNow(const std::string& fullPath, bool* missing) {
    if (::unlink(fullPath.c_str()) != 0) {
        if (missing) *missing = errno == ENOENT;
        return false;
    }
    // The removal itself must reach the disk before what follows it: a saved
    // match deleted at the result must not come back after a power cut.
    syncDirectory(parentDir(fullPath));
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) {
    waitFor(fullPath, true);
    return removeNow(fullPath);
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    waitFor(from);
    waitFor(to, true);
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// --- 5. writing behind the caller -----------------------------------------------

namespace {

// A child made by fork() has none of its parent's threads. The fork handlers
// below let fork() wait until the queue is empty, and give the child a fresh
// queue, whose thread starts with the child's first save. The old queue is
// kept reachable here, not freed: its condition variables still count a
// thread the child does not have.
void* gForkedAway = nullptr;

}  // namespace

void FileUtils::setWriteBehind(bool on) {
    if (!on) flushWrites();
    writeBehind_ = on;
}

void FileUtils::writeLater(const std::string& fullPath, std::string data) {
    if (!queue(fullPath, std::move(data), nullptr, false)) writeFileAtomic(fullPath, data);
}

bool FileUtils::writeLater(const std::string& fullPath, TextBuilder build) {
    if (!build) return false;
    if (queue(fullPath, std::string(), std::move(build), false)) return true;
    return writeFileAtomic(fullPath, build());
}

void FileUtils::removeLater(const std::string& fullPath) {
    if (!queue(fullPath, std::string(), nullptr, true)) removeFile(fullPath);
}

bool FileUtils::writeLaterFromState(const std::string& fullPath, const TextBuilder& build, const void* state,
                                    uint64_t* queuedAt) {
    if (!build || !state) return false;
    if (queue(fullPath, std::string(), TextBuilder(), false, &build, state, queuedAt)) return true;
    return writeFileAtomic(fullPath, build());
}

uint64_t FileUtils::queueChanges() const {
    return behind_ ? behind_->changes.load(std::memory_order_acquire) : 0;
}

bool FileUtils::queue(const std::string& fullPath, std::string&& data, TextBuilder&& build, bool remove,
                      const TextBuilder* fromState, const void* state, uint64_t* queuedAt) {
    if (!writeBehind_ || !startWriter()) return false;
    Behind& b = *behind_;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!b.failed.empty()) {
            b.forgetFailed(fullPath);
            b.retryFailed();  // a save: whatever failed before is tried again first
        }
        // The older state of the path is dropped and the new one goes to the end,
        // so the queue keeps the order in which the caller made the changes that
        // stay: a write never overtakes a removal (or write) of another file
        // that was asked for before it.
        auto same =
            std::find_if(b.queue.begin(), b.queue.end(), [&](const Behind::Job& j) { return j.path == fullPath; });
        const bool last = same != b.queue.end() && std::next(same) == b.queue.end();
        if (fromState && last && same->state == state && !same->remove) {
            // Queued last and reading this state: it will write the newest one.
            ++b.counts.superseded;
            if (queuedAt) *queuedAt = b.changes.load();
            return true;
        }
        ++b.changes;
        if (fromState) build = *fromState;
        if (last) {
            // Already last (a file saved again and again): the new state takes its place.
            same->data = std::move(data);
            same->build = std::move(build);
            same->remove = remove;
            same->state = fromState ? state : nullptr;
            ++b.counts.superseded;
        } else {
            if (same != b.queue.end()) {
                b.queue.erase(same);
                --b.outstanding;
                ++b.counts.superseded;
            }
            b.queue.push_back({fullPath, std::move(data), std::move(build), remove, fromState ? state : nullptr});
            ++b.outstanding;
        }
        if (queuedAt) *queuedAt = b.changes.load();
        wake = b.sleeping;
    }
    // Woken after the unlock, the thread does not run into the lock still held.
    if (wake) b.wake.notify_one();
    return true;
}

bool FileUtils::startWriter() {
    if (!behind_) {
        behind_ = std::make_unique<Behind>();
        static const bool handlers = [] {
            // fork() waits until the thread is idle and keeps it so (asleep,
            // holding no lock of the allocator's or ours) while it copies the process.
            pthread_atfork(
                [] {
                    Behind& b = *FileUtils::instance().behind_;
                    std::unique_lock<std::mutex> lock(b.mutex);
                    ++b.waiters;
                    b.wake.notify_one();
                    b.idle.wait(lock, [&b] { return b.queue.empty() && !b.busy; });
                    --b.waiters;
                    lock.release();  // unlocked by the parent and child handlers
                },
                [] { FileUtils::instance().behind_->mutex.unlock(); },
                [] {
                    FileUtils& self = FileUtils::instance();
                    gForkedAway = self.behind_.release();
                    self.behind_ = std::make_unique<Behind>();
                });
            return true;
        }();
        (void)handlers;
    }
    Behind& b = *behind_;
    if (b.running.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.thread) return true;
    try {
        b.thread = new std::thread([this, &b] { runWriter(b); });
    } catch (const std::system_error&) {
        b.thread = nullptr;  // no thread to be had: the caller writes at once
    }
    b.running.store(b.thread != nullptr, std::memory_order_release);
    return b.thread != nullptr;
}

void FileUtils::runWriter(Behind& b) {
    // A background thread's priority (Android's THREAD_PRIORITY_BACKGROUND): on a
    // busy core the frames come first, and the saves in the gaps between them.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    std::unique_lock<std::mutex> lock(b.mutex);
    const auto ready = [&b] { return b.stop || !b.queue.empty(); };
    for (;;) {
        if (b.queue.empty()) {
            b.sleeping = true;
            bool woken = true;
            if (b.failed.empty()) {
                b.wake.wait(lock, ready);
            } else if (!b.wake.wait_until(lock, b.retryAt, ready)) {
                b.retryFailed();  // waited long enough: space may have come back
                woken = false;
            }
            b.sleeping = false;
            // Woken by new work: newer states of the same files that follow
            // within a moment replace it in the queue and are written once.
            // Anyone waiting for the files (a flush, a read, fork) ends the pause.
            if (woken && !b.stop) b.wake.wait_for(lock, kGatherTime, [&b] { return b.stop || b.waiters > 0; });
        }
        if (b.queue.empty()) {
            if (!b.stop) continue;
            // Stopping: what failed gets one last try, then the thread ends.
            if (b.failed.empty() || b.triedAtStop) return;
            b.triedAtStop = true;
            b.retryFailed();
        }
        Behind::Job job = std::move(b.queue.front());
        b.queue.pop_front();
        b.busy = true;
        b.busyPath = job.path;
        lock.unlock();
        bool ok = true, missing = false;
        if (job.remove) {
            ok = removeNow(job.path, &missing) || missing;  // nothing to remove is no failure
        } else {
            if (job.build) {
                try {
                    job.data = job.build();
                    job.build = nullptr;  // a retry writes the same text
                } catch (const std::exception&) {
                    ok = false;  // no memory for the text: the previous file stays whole
                }
            }
            if (ok) ok = writeNow(job.path, job.data);
        }
        if (ok) {
            // Freed while still busy, outside the lock. Moved out, not assigned an
            // empty job: an assigned string keeps its buffer, which would outlive
            // the idle signal (and, in a child forked at that moment, be lost).
            Behind::Job done(std::move(job));
        }
        lock.lock();
        b.busy = false;
        b.busyPath.clear();
        if (ok) {
            ++b.counts.done;
        } else {
            ++b.counts.failed;
            // Kept for another try, unless a newer state of the path is queued.
            if (!b.queued(job.path)) {
                if (b.failed.empty())
                    b.retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(retryMillis_.load());
                b.failed.push_back(std::move(job));
            }
        }
        --b.outstanding;
        if (b.waiters > 0) {
            lock.unlock();
            b.idle.notify_all();
            lock.lock();
        }
    }
}

void FileUtils::flushWrites() {
    if (!behind_) return;
    Behind& b = *behind_;
    std::unique_lock<std::mutex> lock(b.mutex);
    if (!b.failed.empty()) {
        b.retryFailed();
        if (b.sleeping) b.wake.notify_one();
    }
    if (b.queue.empty() && !b.busy) return;
    ++b.waiters;
    b.wake.notify_one();  // no pause for more work: the writing starts at once
    b.idle.wait(lock, [&b] { return b.queue.empty() && !b.busy; });
    --b.waiters;
}

void FileUtils::waitFor(const std::string& fullPath, bool replacing) {
    if (!behind_) return;
    Behind& b = *behind_;
    if (!replacing && b.outstanding.load() == 0) return;
    std::unique_lock<std::mutex> lock(b.mutex);
    // What the caller does now replaces a failed older state of the path.
    if (replacing) b.forgetFailed(fullPath);
    if (b.outstanding.load() == 0) return;
    ++b.waiters;
    b.wake.notify_one();
    b.idle.wait(lock, [&] { return !b.holds(fullPath); });
    --b.waiters;
}

FileUtils::WriteCounts FileUtils::writeCounts() const {
    WriteCounts c;
    if (behind_) {
        std::lock_guard<std::mutex> lock(behind_->mutex);
        c = behind_->counts;
        c.waiting = static_cast<long>(behind_->failed.size());
    }
    c.superseded += supersededInPlace_.load(std::memory_order_relaxed);
    return c;
}

void FileUtils::setRetryInterval(std::chrono::milliseconds interval) {
    retryMillis_ = interval.count() > 0 ? interval.count() : 1;
}

void FileUtils::stopWriter() {
    if (!behind_ || !behind_->thread) return;
    {
        std::lock_guard<std::mutex> lock(behind_->mutex);
        behind_->stop = true;
    }
    behind_->wake.notify_one();
    behind_->thread->join();  // the thread finishes the queue before it stops
    behind_->running.store(false, std::memory_order_release);
    delete behind_->thread;
    behind_->thread = nullptr;
}

void FileUtils::reset() {
    stopWriter();
    if (behind_) {
        // The record stays (the fork handlers reach it); a later write starts a new thread.
        Behind& b = *behind_;
        std::lock_guard<std::mutex> lock(b.mutex);
        ++b.changes;
        b.queue.clear();
        b.failed.clear();
        b.triedAtStop = false;
        b.busy = false;
        b.busyPath.clear();
        b.stop = false;
        b.sleeping = false;
        b.outstanding = 0;
        b.counts = {};
    }
    supersededInPlace_ = 0;
    writeBehind_ = false;
    failCountdown_ = 0;
    retryMillis_ = 3000;
    setSyncObserver(nullptr);
}

FileUtils::~FileUtils() {
    stopWriter();
}

}  // namespace engine
