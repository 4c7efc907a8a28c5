// Files: the writable directory, the asset search paths, reading, removal and
// the atomic write used for every file a player cares about.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AssetStream;

class FileUtils {
public:
    // The first call also sets SIGXFSZ to be ignored (unless a handler is
    // installed), so that a write past the file-size limit fails like one to a
    // full disk instead of ending the program.
    static FileUtils& instance();

    // The writable directory, always ending with '/'. Created on first use.
    // Desktop default: $XDG_DATA_HOME/zirk/, else ~/.local/share/zirk/;
    // ZIRK_WRITABLE_DIR overrides it, and so does setWritablePath.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // Asset folders searched in order for relative names. Default: ZIRK_ASSETS_DIR,
    // else an "assets" folder next to the running program or library. An empty
    // folder ("") is the asset reader's root: the names go to it as they are.
    void setSearchPaths(const std::vector<std::string>& dirs);
    void addSearchPath(const std::string& dir, bool front = false);
    const std::vector<std::string>& getSearchPaths();

    // A relative name resolved against the search paths; an absolute path as is.
    // Empty when nothing exists there. Existence outside the writable folder is
    // the AssetReader's answer.
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& nameOrPath);
    bool isDirectoryExist(const std::string& path);
    bool createDirectory(const std::string& path);  // with parents

    // Reads at most maxBytes; false (and nothing read) when the file is missing,
    // unreadable or longer than maxBytes.
    bool readFile(const std::string& nameOrPath, std::string& out, size_t maxBytes = 64u << 20);
    std::string getStringFromFile(const std::string& nameOrPath);  // "" on failure
    // The first `bytes` bytes of a file (fewer when it is shorter); false when it cannot be read.
    [[nodiscard]] bool readFileStart(const std::string& nameOrPath, std::string& out, size_t bytes);
    // Every read goes through these: a file of the writable folder is a plain
    // file; anything else is an asset, read through the installed AssetReader
    // (plain files, or SDL_RWops inside an application package). Null when it
    // cannot be opened. openResolved takes a full path as fullPathForFilename
    // gives it and searches nothing (safe on a worker thread once the folders are set).
    std::unique_ptr<AssetStream> openForReading(const std::string& nameOrPath);
    std::unique_ptr<AssetStream> openResolved(const std::string& fullPath);
    bool isWritablePath(const std::string& fullPath);
    // A plain file holding the asset, for libraries that only open paths: the
    // asset itself where assets are plain files, else a copy kept in the
    // writable folder. Empty when there is no such asset.
    std::string plainFileFor(const std::string& name);
    // The names of the regular files and links in a folder (not "." or ".."); empty when it cannot be read.
    std::vector<std::string> listFiles(const std::string& dir);

    // Writes the temporary file `fullPath` + ".tmp", fsyncs it, renames it over
    // `fullPath` and fsyncs the directory. On any failure the old file is
    // untouched, the temporary removed, and false returned. A process killed
    // mid-write leaves at most that one temporary, replaced by the next write.
    // Whatever stands at the temporary's name (a link, a folder) is removed or
    // stepped around, never followed: the bytes only ever go into a new file
    // inside the folder.
    bool writeFileAtomic(const std::string& fullPath, const std::string& data);
    // The same write without looking at the write-behind queue: for files that
    // are never queued (downloads), from any thread.
    bool writeFileAtomicUnqueued(const std::string& fullPath, const std::string& data) {
        return writeNow(fullPath, data);
    }
    bool removeFile(const std::string& fullPath);  // then fsyncs the directory
    bool renameFile(const std::string& from, const std::string& to);

    // Writing behind the caller, for saves made while the game runs: writeLater
    // and removeLater queue the work for one background thread and return at
    // once, so no frame waits for an fsync. Only the newest queued state of a
    // path is carried out: a write or removal drops whatever was queued for the
    // same path and not yet started and joins the end of the queue, so the work
    // is done in the order the caller asked for it (a write never overtakes an
    // earlier removal of another file). Each write is the atomic write above,
    // so a process killed at any moment leaves every file whole, older at most
    // by what was still queued. With write-behind off (the default) both calls
    // do the work at once on the caller's thread.
    // A write or removal that fails (a full disk, a read-only folder) keeps the
    // file as it was and stays waiting, the newest state of its path only: it
    // is tried again with the next queued work, by flushWrites, when the thread
    // stops, and on its own every retry interval, until it succeeds or a newer
    // state of the path replaces it. Nothing is reported to the caller; the
    // counts show it.
    // Every other call here that names a path with queued work waits for that
    // work first, so this process always reads what it last wrote.
    void setWriteBehind(bool on);  // turning it off waits for the queue
    bool writesBehind() const { return writeBehind_; }
    void writeLater(const std::string& fullPath, std::string data);
    // The same with the text made by `build` only when it is written: on the
    // writing thread, and never for a state a newer one replaced first. `build`
    // must own what it reads (values copied in, nothing shared with the
    // caller). With write-behind off it runs at once; returns false only when
    // that immediate write failed.
    using TextBuilder = std::function<std::string()>;
    bool writeLater(const std::string& fullPath, TextBuilder build);
    // For a file saved again and again from state the caller keeps up to date
    // (the match at every turn): `build` reads that state, named by `state`,
    // under the caller's own lock each time it runs, so it always makes the
    // newest text. When the path's work is already the last in the queue and
    // was asked for this way with the same `state`, it stays as it is and
    // will read what was just stored; otherwise a copy of `build` is queued,
    // as writeLater would. Same results, without making and dropping a
    // builder at every save. `build` must keep `state` alive.
    // `queuedAt`, when given, receives queueChanges() as it stands with this
    // work in the queue.
    bool writeLaterFromState(const std::string& fullPath, const TextBuilder& build, const void* state,
                             uint64_t* queuedAt = nullptr);
    // A number that changes whenever work is queued, replaced, dropped or
    // tried again (not when the writing thread takes work out): a caller whose
    // writeLaterFromState saw the same number, and whose state that work has
    // not read yet, knows the work is still the last queued and will read
    // what it stores now. It may then store a newer state without asking
    // again, and count that save with countSuperseded, as the queue would have.
    uint64_t queueChanges() const;
    void countSuperseded() { supersededInPlace_.fetch_add(1, std::memory_order_relaxed); }
    void removeLater(const std::string& fullPath);
    // Tries the failed work again, then returns once nothing is queued or being
    // written (what fails again stays waiting).
    void flushWrites();
    void setRetryInterval(std::chrono::milliseconds interval);  // 3 s unless set

    struct WriteCounts {
        long done = 0;        // writes and removals carried out
        long superseded = 0;  // dropped because a newer state of the same path came first
        long failed = 0;      // tries that failed (each try of a retried state counts)
        long waiting = 0;     // failed states waiting for another try now
    };
    WriteCounts writeCounts() const;

    // Test hook: called with the folder after each directory fsync (on the
    // thread that made it), so a test can see what a power cut would keep.
    void setSyncObserver(std::function<void(const std::string& dir)> observer);

    // Test hook: makes the n-th following atomic write fail part-way (1 = the next one); 0 turns it off.
    void failNthWrite(int n) { failCountdown_ = n; }

    // Back to the state of a new process: the queued writes carried out (one
    // last try of the failed ones) and the writing thread stopped, write-behind
    // off, the counts, the test hooks and the retry interval as at the start.
    // Where files are stays (the writable folder and the search paths): the
    // platform chose them, and a new process on the same device finds the same.
    void reset();

    ~FileUtils();

private:
    FileUtils();
    void stopWriter();  // finishes the queue and joins the writing thread
    struct Behind;
    bool writeNow(const std::string& fullPath, const std::string& data);
    bool removeNow(const std::string& fullPath, bool* missing = nullptr);
    void syncDirectory(const std::string& dir);
    // Waits until no queued work names the path; `replacing`: the caller is about
    // to write or remove it, so a failed older state of it is dropped.
    void waitFor(const std::string& fullPath, bool replacing = false);
    // `fromState`, `state`: the builder of writeLaterFromState and the state it
    // reads; the builder is copied into the queue only when the path's last
    // queued work does not already read that state.
    bool queue(const std::string& fullPath, std::string&& data, TextBuilder&& build, bool remove,
               const TextBuilder* fromState = nullptr, const void* state = nullptr, uint64_t* queuedAt = nullptr);
    bool startWriter();
    void runWriter(Behind& b);

    std::string writable_;
    std::mutex writableMutex_;  // writable_ is read from picture-decoding threads
    std::vector<std::string> searchPaths_;
    bool searchInit_ = false;
    std::atomic<int> failCountdown_{0};
    std::atomic<long> supersededInPlace_{0};  // countSuperseded, added to writeCounts().superseded
    std::atomic<long> retryMillis_{3000};
    std::mutex observerMutex_;
    std::function<void(const std::string&)> syncObserver_;
    bool writeBehind_ = false;
    std::unique_ptr<Behind> behind_;
};

}  // namespace engine
