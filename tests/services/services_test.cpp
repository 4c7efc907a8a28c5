// Engine services: atomic files, the key-value store, the rigged random
// engine, the VM bridge and the audio player's name resolution.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/picture_header.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "tests/support/emulation.h"
#include "tests/support/package_reader.h"

namespace {

using engine::FileUtils;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool dirHoldsOnly(const std::string& dir, const std::string& name) {
    // No temporary left behind: the folder holds exactly one entry.
    std::string cmd = "ls -A '" + dir + "' | grep -v -x '" + name + "' | grep -q .";
    return std::system(cmd.c_str()) != 0;
}

std::string freshDir(const char* name) {
    std::string dir = FileUtils::instance().getWritablePath() + name + "/";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);  // a repeated case finds nothing of the last run
    EXPECT_TRUE(FileUtils::instance().createDirectory(dir));
    return dir;
}

// Picture headers: the sizes PNG and the three kinds of WebP declare, read
// without decoding; anything else, or a header cut short, declares nothing.
TEST(PictureHeader, SizesOfPngAndWebpAndNothingForTheRest) {
    auto bytes = [](std::initializer_list<int> b) {
        std::string s;
        for (int c : b) s.push_back(static_cast<char>(c));
        return s;
    };
    const std::string png =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + bytes({0, 0, 0x3e, 0x80, 0, 0, 0x01, 0x2c});
    const std::string riff = std::string("RIFF\0\0\0\0WEBP", 12);
    const std::string lossy = riff + "VP8 " + bytes({0, 0, 0, 0, 0, 0, 0, 0x9d, 0x01, 0x2a, 0xd0, 0x02, 0x00, 0x05});
    // 720 x 1280: width - 1 = 719 in bits 0..13, height - 1 = 1279 in bits 14..27.
    const uint32_t packed = 719u | 1279u << 14;
    const std::string lossless = riff + "VP8L" + bytes({0, 0, 0, 0, 0x2f}) +
                                 bytes({int(packed & 0xff), int(packed >> 8 & 0xff), int(packed >> 16 & 0xff),
                                        int(packed >> 24 & 0xff), 0, 0, 0, 0, 0});
    const std::string extended =
        riff + "VP8X" + bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x7f, 0x3e, 0x00, 0xff, 0x07, 0x00});  // 16000 x 2048
    const struct {
        const char* what;
        std::string bytes;
        uint32_t width, height;  // 0: nothing declared
    } cases[] = {
        {"png", png, 16000, 300},
        {"lossy webp", lossy, 720, 1280},
        {"lossless webp", lossless, 720, 1280},
        {"extended webp", extended, 16000, 2048},
        {"png cut short", png.substr(0, 23), 0, 0},
        {"png of no width", std::string(png).replace(16, 4, std::string(4, '\0')), 0, 0},
        {"lossy webp without its start code", std::string(lossy).replace(23, 1, "x"), 0, 0},
        {"jpeg", bytes({0xff, 0xd8, 0xff, 0xe0}) + std::string(40, '\0'), 0, 0},
        {"json", "{\"currentgold\" : 999999999, \"uuid\" : \"EVIL\"}", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = engine::readPictureSize(c.bytes);
        ASSERT_EQ(size.has_value(), c.width != 0);
        if (!size) continue;
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    const engine::PictureLimits limits{2048, uint64_t(16) << 20};
    EXPECT_TRUE(engine::pictureFits(lossy, limits));
    EXPECT_FALSE(engine::pictureFits(png, limits)) << "too wide";
    EXPECT_FALSE(engine::pictureFits(extended, limits));
    EXPECT_FALSE(engine::pictureFits(lossy, {2048, 720u * 1280u * 4u - 1})) << "too many bytes decoded";
    EXPECT_FALSE(engine::pictureFits("{}", limits));
}

TEST(FileUtils, WritablePathEndsWithSlashAndExists) {
    const std::string w = FileUtils::instance().getWritablePath();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), '/');
    EXPECT_TRUE(FileUtils::instance().isDirectoryExist(w));
}

TEST(FileUtils, RelativeWritablePathIsTakenFromTheCurrentFolder) {
    // A relative folder must not be resolved through the asset search paths later.
    auto& files = FileUtils::instance();
    const std::string before = files.getWritablePath();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    files.setWritablePath("zirk-relative-writable");
    EXPECT_EQ(files.getWritablePath(), std::string(cwd) + "/zirk-relative-writable/");
    files.setWritablePath(before);
    rmdir((std::string(cwd) + "/zirk-relative-writable").c_str());
}

TEST(FileUtils, AtomicWriteReplacesWholeFile) {
    const std::string dir = freshDir("atomic-ok");
    const std::string path = dir + "a.json";
    ASSERT_TRUE(FileUtils::instance().writeFileAtomic(path, "first version, rather long"));
    ASSERT_TRUE(FileUtils::instance().writeFileAtomic(path, "second"));
    EXPECT_EQ(slurp(path), "second");
    EXPECT_TRUE(dirHoldsOnly(dir, "a.json"));
}

TEST(FileUtils, FailedWriteLeavesOldFileAndNoTemporary) {
    const std::string dir = freshDir("atomic-fail");
    const std::string path = dir + "a.json";
    ASSERT_TRUE(FileUtils::instance().writeFileAtomic(path, "old contents"));

    FileUtils::instance().failNthWrite(2);
    EXPECT_TRUE(FileUtils::instance().writeFileAtomic(path, "next"));  // the first still succeeds
    EXPECT_FALSE(FileUtils::instance().writeFileAtomic(path, "a torn new version"));
    EXPECT_EQ(slurp(path), "next");
    EXPECT_TRUE(dirHoldsOnly(dir, "a.json"));
    EXPECT_TRUE(FileUtils::instance().writeFileAtomic(path, "after"));  // the fault fired once
    EXPECT_EQ(slurp(path), "after");

    // A write into a folder that does not exist fails and creates nothing.
    EXPECT_FALSE(FileUtils::instance().writeFileAtomic(dir + "missing/b.json", "x"));
}

// Whatever a stale temporary is, the next write succeeds, goes into the file
// itself and touches nothing outside the folder.
TEST(FileUtils, StaleTemporaryOfAnyKindIsNeverFollowed) {
    const std::string outside = freshDir("stale-outside");
    struct Case {
        const char* what;
        void (*make)(const std::string& tmp, const std::string& outside);
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const std::string& tmp, const std::string& out) {
             ASSERT_EQ(symlink((out + "victim").c_str(), tmp.c_str()), 0);
         }},
        {"a link to nothing outside",
         [](const std::string& tmp, const std::string& out) {
             ASSERT_EQ(symlink((out + "planted").c_str(), tmp.c_str()), 0);
         }},
        {"a link to the folder outside",
         [](const std::string& tmp, const std::string& out) { ASSERT_EQ(symlink(out.c_str(), tmp.c_str()), 0); }},
        {"a hard link to a file outside",
         [](const std::string& tmp, const std::string& out) {
             ASSERT_EQ(link((out + "victim").c_str(), tmp.c_str()), 0);
         }},
        {"an empty folder", [](const std::string& tmp, const std::string&) { ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0); }},
        {"a folder with a file in it",
         [](const std::string& tmp, const std::string&) {
             ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
             std::ofstream(tmp + "/inside") << "x";
         }},
        {"a pipe nobody reads",
         [](const std::string& tmp, const std::string&) { ASSERT_EQ(mkfifo(tmp.c_str(), 0644), 0); }},
        {"a file left by a killed write",
         [](const std::string& tmp, const std::string&) { std::ofstream(tmp) << "half a profi"; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = freshDir(("stale" + std::to_string(n++)).c_str());
        const std::string path = dir + "zirkdata.json";
        std::ofstream(outside + "victim") << "someone else's";
        std::remove((outside + "planted").c_str());
        ASSERT_TRUE(FileUtils::instance().writeFileAtomic(path, "old"));
        c.make(path + ".tmp", outside);
        for (const char* text : {"new", "newer"}) {
            EXPECT_TRUE(FileUtils::instance().writeFileAtomic(path, text));
            EXPECT_EQ(slurp(path), text);
            struct stat st {};
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
        }
        EXPECT_EQ(slurp(outside + "victim"), "someone else's");
        EXPECT_NE(access((outside + "planted").c_str(), F_OK), 0);
        EXPECT_EQ(access((outside + "zirkdata.json").c_str(), F_OK), -1);
    }
}

TEST(FileUtils, ReadFileRespectsCap) {
    const std::string dir = freshDir("read-cap");
    const std::string path = dir + "big.txt";
    const std::string data(5000, 'x');
    ASSERT_TRUE(FileUtils::instance().writeFileAtomic(path, data));

    std::string out = "untouched";
    EXPECT_FALSE(FileUtils::instance().readFile(path, out, 4999));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(FileUtils::instance().readFile(path, out, 5000));
    EXPECT_EQ(out, data);
    EXPECT_FALSE(FileUtils::instance().readFile(dir + "nope.txt", out));
}

// Writing behind the caller: every case turns it on and leaves it off again.
class WriteBehind : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::instance().setWriteBehind(true); }
};

TEST_F(WriteBehind, NewestStateOfEachPathWinsAndReadsSeeIt) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-order");
    const std::string a = dir + "a.json", b = dir + "b.json";
    ASSERT_TRUE(files.writeFileAtomic(a, "on disk before"));

    // Many states of a in a row, one of b in between, a removal and a last write.
    for (int i = 0; i < 200; ++i) files.writeLater(a, "a" + std::to_string(i));
    files.writeLater(b, "b");
    files.removeLater(a);
    std::string text;
    EXPECT_FALSE(files.readFile(a, text)) << "a read waits for the queued removal";
    EXPECT_FALSE(files.isFileExist(a));
    files.writeLater(a, "last");
    ASSERT_TRUE(files.readFile(a, text));
    EXPECT_EQ(text, "last");
    files.flushWrites();
    EXPECT_EQ(slurp(a), "last");
    EXPECT_EQ(slurp(b), "b");

    // A removal queued after a write wins over it, also when nobody reads in between.
    files.writeLater(b, "b again");
    files.removeLater(b);
    files.flushWrites();
    EXPECT_FALSE(std::ifstream(b).good());
    EXPECT_TRUE(dirHoldsOnly(dir, "a.json"));

    const FileUtils::WriteCounts counts = files.writeCounts();
    EXPECT_GT(counts.done, 0);
    EXPECT_GE(counts.done + counts.superseded, 204);
}

TEST_F(WriteBehind, TextIsMadeOnTheWritingThreadOnlyForTheStatesWritten) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-build");
    const std::string a = dir + "a.json";
    std::atomic<int> built{0}, builtHere{0};
    const std::thread::id caller = std::this_thread::get_id();
    const FileUtils::WriteCounts before = files.writeCounts();
    for (int i = 0; i < 300; ++i) {
        EXPECT_TRUE(files.writeLater(a, [i, &built, &builtHere, caller] {
            ++built;
            if (std::this_thread::get_id() == caller) ++builtHere;
            return "state " + std::to_string(i);
        }));
    }
    files.flushWrites();
    EXPECT_EQ(slurp(a), "state 299");
    const FileUtils::WriteCounts after = files.writeCounts();
    EXPECT_GE(built.load(), 1);
    EXPECT_EQ(built.load(), after.done - before.done) << "one text for each state written, none for the others";
    EXPECT_EQ(after.done - before.done + after.superseded - before.superseded, 300);
    EXPECT_EQ(builtHere.load(), 0);

    // Without write-behind the text is made and written at once, and a failed write says so.
    files.setWriteBehind(false);
    EXPECT_TRUE(files.writeLater(a, [] { return std::string("now"); }));
    EXPECT_EQ(slurp(a), "now");
    files.failNthWrite(1);
    EXPECT_FALSE(files.writeLater(a, [] { return std::string("torn"); }));
    EXPECT_EQ(slurp(a), "now");
}

TEST_F(WriteBehind, KeyValueStoreFlushWritesTheValuesOfTheCall) {
    auto& kv = engine::KeyValueStore::instance();
    kv.setIntegerForKey("behindKey", 1);
    ASSERT_TRUE(kv.flush());
    kv.setIntegerForKey("behindKey", 2);  // not flushed
    FileUtils::instance().flushWrites();
    EXPECT_NE(slurp(kv.filePath()).find("\"behindKey\" : 1"), std::string::npos);
    kv.reset();
    EXPECT_EQ(kv.getIntegerForKey("behindKey", 0), 1);
    kv.removeKey("behindKey");
    FileUtils::instance().setWriteBehind(false);
    EXPECT_TRUE(kv.flush());
}

TEST_F(WriteBehind, SynchronousCallsOnAQueuedPathWaitForIt) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-sync");
    const std::string a = dir + "a.json";
    files.writeLater(a, "queued");
    ASSERT_TRUE(files.writeFileAtomic(a, "written now"));  // must not be overwritten by the queued state
    files.flushWrites();
    EXPECT_EQ(slurp(a), "written now");

    files.writeLater(a, "to be moved");
    ASSERT_TRUE(files.renameFile(a, dir + "moved.json"));
    files.flushWrites();
    EXPECT_EQ(slurp(dir + "moved.json"), "to be moved");
    EXPECT_FALSE(std::ifstream(a).good());
}

TEST_F(WriteBehind, FailedWriteKeepsTheOldFile) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-fail");
    const std::string a = dir + "a.json";
    ASSERT_TRUE(files.writeFileAtomic(a, "old contents"));
    const long failed = files.writeCounts().failed;
    files.failNthWrite(1);
    files.writeLater(a, "a torn new version");
    for (int i = 0; i < 10000 && files.writeCounts().failed == failed; ++i) usleep(1000);
    EXPECT_EQ(slurp(a), "old contents");
    EXPECT_TRUE(dirHoldsOnly(dir, "a.json"));
    files.writeLater(a, "next");
    files.setWriteBehind(false);  // waits for the queue
    EXPECT_EQ(slurp(a), "next");
}

// A failed write keeps the file as it was and waits; it is tried again with the
// next save, by flushWrites and on its own, until it lands or a newer state of
// its path replaces it. The counts tell.
TEST_F(WriteBehind, FailedStateWaitsAndIsTriedAgain) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-retry");
    const std::string a = dir + "a.json", b = dir + "b.json";
    ASSERT_TRUE(files.writeFileAtomic(a, "old"));
    const auto failOnce = [&](const std::string& text) {
        const std::string before = slurp(a);
        const long failed = files.writeCounts().failed;
        files.failNthWrite(1);
        files.writeLater(a, text);
        // The first try fails (a flush would try again at once: wait for it instead).
        for (int i = 0; i < 10000 && files.writeCounts().failed == failed; ++i) usleep(1000);
        EXPECT_EQ(files.writeCounts().failed, failed + 1);
        EXPECT_EQ(files.writeCounts().waiting, 1);
        EXPECT_EQ(slurp(a), before);
        for (const std::string& name : files.listFiles(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    };

    // With the next save of another file.
    failOnce("a1");
    files.writeLater(b, "b1");
    files.flushWrites();
    EXPECT_EQ(slurp(a), "a1");
    EXPECT_EQ(slurp(b), "b1");
    EXPECT_EQ(files.writeCounts().waiting, 0);
    ASSERT_TRUE(files.writeFileAtomic(a, "old"));

    // By the next flush (the program's exit and its going to the background flush).
    failOnce("a2");
    files.flushWrites();
    EXPECT_EQ(slurp(a), "a2");
    EXPECT_EQ(files.writeCounts().waiting, 0);
    ASSERT_TRUE(files.writeFileAtomic(a, "old"));

    // On its own, with nothing else asked for.
    files.setRetryInterval(std::chrono::milliseconds(20));
    failOnce("a3");
    for (int i = 0; i < 1000 && slurp(a) != "a3"; ++i) usleep(10000);
    EXPECT_EQ(slurp(a), "a3");
    EXPECT_EQ(files.writeCounts().waiting, 0);

    // A newer state of the path written at once: the failed older one never lands.
    files.setRetryInterval(std::chrono::milliseconds(3000));
    ASSERT_TRUE(files.writeFileAtomic(a, "old"));
    failOnce("a4");
    ASSERT_TRUE(files.writeFileAtomic(a, "newer"));
    EXPECT_EQ(files.writeCounts().waiting, 0);
    files.flushWrites();
    EXPECT_EQ(slurp(a), "newer");
    // ... or queued: the same.
    failOnce("a5");
    files.removeLater(a);
    files.flushWrites();
    EXPECT_FALSE(std::ifstream(a).good());
    EXPECT_EQ(files.writeCounts().waiting, 0);
}

// Holds the writing thread inside the folder fsync of a first write while the
// test queues more, and records the folder as a power cut would leave it after
// every fsync: the names and bytes then present.
class HeldWriter {
public:
    using Snapshot = std::map<std::string, std::string>;
    explicit HeldWriter(const std::string& dir) : dir_(dir) {
        FileUtils::instance().setSyncObserver([this](const std::string& synced) {
            if (synced != dir_) return;
            std::unique_lock<std::mutex> lock(mutex_);
            Snapshot s;
            for (const std::string& name : FileUtils::instance().listFiles(dir_)) s[name] = slurp(dir_ + name);
            snapshots.push_back(std::move(s));
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        });
        FileUtils::instance().writeLater(dir_ + "hold", "");
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
        snapshots.clear();
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
        FileUtils::instance().flushWrites();
    }
    ~HeldWriter() {
        release();
        FileUtils::instance().setSyncObserver(nullptr);
    }
    std::vector<Snapshot> snapshots;  // read after release()

private:
    std::string dir_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, open_ = false;
};

// The work reaches the disk in the order it was asked for: a newer state of a
// file never overtakes a removal asked for before it, and every removal is
// followed by a folder fsync.
TEST_F(WriteBehind, WorkLandsInTheOrderItWasAskedForAndRemovalsAreSynced) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-power");
    const std::string x = dir + "x", y = dir + "y";
    ASSERT_TRUE(files.writeFileAtomic(y, "y0"));
    std::vector<HeldWriter::Snapshot> cuts;
    {
        HeldWriter writer(dir);
        files.writeLater(x, "x1");
        files.writeLater(y, "y1");
        files.removeLater(y);       // asked for after x1...
        files.writeLater(x, "x2");  // ... and before x2
        writer.release();
        cuts = writer.snapshots;
    }
    ASSERT_FALSE(cuts.empty());
    for (const auto& cut : cuts)
        EXPECT_FALSE(cut.count("x") && cut.at("x") == "x2" && cut.count("y")) << "x2 landed before y was removed";
    EXPECT_EQ(cuts.back().count("y"), 0u) << "a power cut now would bring y back";
    EXPECT_EQ(cuts.back().at("x"), "x2");

    // A removal that is the last work asked for reaches the disk too.
    {
        HeldWriter writer(dir);
        files.removeLater(x);
        writer.release();
        cuts = writer.snapshots;
    }
    ASSERT_FALSE(cuts.empty());
    EXPECT_EQ(cuts.back().count("x"), 0u);
}

// A file saved from state the caller keeps: however many saves come while its
// work waits, one text is made, from the newest state, and the work still
// moves behind what was asked for after it. Work reading another state (a
// store made again) is replaced, not kept.
TEST_F(WriteBehind, SavesFromStateWriteTheNewestStateOnceInTheOrderAskedFor) {
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-state");
    const std::string x = dir + "x", y = dir + "y";
    std::mutex mutex;
    int value = 0, built = 0;
    const FileUtils::TextBuilder build = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++built;
        return "x" + std::to_string(value);
    };
    auto save = [&](int v) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            value = v;
        }
        EXPECT_TRUE(files.writeLaterFromState(x, build, &value));
    };
    int otherBuilt = 0;
    const FileUtils::TextBuilder fromOther = [&] {
        ++otherBuilt;
        return std::string("other state");
    };
    std::vector<HeldWriter::Snapshot> cuts;
    {
        HeldWriter writer(dir);
        for (int i = 1; i <= 100; ++i) save(i);
        files.writeLater(y, "y1");
        save(101);  // moves behind y
        files.removeLater(x);
        save(102);  // a queued removal is replaced, not kept
        files.writeLater(x, "plain");
        save(103);  // so is a queued write of other text
        writer.release();
        cuts = writer.snapshots;
    }
    EXPECT_EQ(built, 1);
    ASSERT_FALSE(cuts.empty());
    for (const auto& cut : cuts) EXPECT_FALSE(cut.count("x") && !cut.count("y")) << "x landed before y";
    EXPECT_EQ(cuts.back().at("x"), "x103");
    EXPECT_EQ(cuts.back().at("y"), "y1");

    // Queued work that reads another state (a store made again) is replaced, not kept.
    {
        HeldWriter writer(dir);
        save(200);
        EXPECT_TRUE(files.writeLaterFromState(x, fromOther, &otherBuilt));
        writer.release();
    }
    EXPECT_EQ(built, 1);
    EXPECT_EQ(otherBuilt, 1);
    EXPECT_EQ(slurp(x), "other state");

    // Without write-behind the text is made and written at once, and a failed write says so.
    files.setWriteBehind(false);
    save(7);
    EXPECT_EQ(slurp(x), "x7");
    files.failNthWrite(1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        value = 8;
    }
    EXPECT_FALSE(files.writeLaterFromState(x, build, &value));
    EXPECT_EQ(slurp(x), "x7");
}

TEST_F(WriteBehind, QueuedWritesReachTheDiskAtExitAlsoInAForkedChild) {
    if (testsupport::underUserModeEmulation())
        GTEST_SKIP() << "qemu-user 7.2 aborts on a thread started in the forked child of a threaded process";
    auto& files = FileUtils::instance();
    const std::string dir = freshDir("behind-exit");
    files.writeLater(dir + "parent.json", "parent");  // the parent's writing thread runs
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child has no writing thread of its parent's: its saves get one of their own,
        // and the last of them is on the disk when the program ends normally.
        for (int i = 0; i <= 500; ++i) files.writeLater(dir + "child.json", "child " + std::to_string(i));
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(slurp(dir + "child.json"), "child 500");
    files.flushWrites();
    EXPECT_EQ(slurp(dir + "parent.json"), "parent");
}

// Assets inside a package (nothing on the disk): every read of an asset goes
// through the installed reader, by the name relative to the package's root;
// the player's files stay plain files of the writable folder.
TEST(FileUtils, AssetsAreReadThroughTheReaderAndPlayerFilesFromTheDisk) {
    auto& fu = FileUtils::instance();
    auto owned = std::make_unique<testsupport::PackageReader>();
    testsupport::PackageReader& package = *owned;
    package.files["npc/Zirknamedb.csv"] = "Ann\rBen\r";
    package.files["res/big.bin"] = std::string(40000, 'x') + "end";
    engine::setAssetReader(std::move(owned));
    fu.setSearchPaths({""});

    EXPECT_EQ(fu.fullPathForFilename("npc/Zirknamedb.csv"), "npc/Zirknamedb.csv");
    EXPECT_EQ(fu.getStringFromFile("npc/Zirknamedb.csv"), "Ann\rBen\r");
    std::string out;
    EXPECT_TRUE(fu.readFile("res/big.bin", out));
    EXPECT_EQ(out.size(), 40003u);
    EXPECT_FALSE(fu.readFile("res/big.bin", out, 40002)) << "longer than asked for";
    EXPECT_TRUE(fu.readFileStart("res/big.bin", out, 10));
    EXPECT_EQ(out, std::string(10, 'x'));
    EXPECT_EQ(fu.fullPathForFilename("res/none.png"), "");
    EXPECT_FALSE(fu.readFile("res/none.png", out));

    const std::string profile = fu.getWritablePath() + "zirkdata.json";
    ASSERT_TRUE(fu.writeFileAtomic(profile, "{}"));
    EXPECT_EQ(fu.getStringFromFile(profile), "{}");
    EXPECT_EQ(std::count(package.opened.begin(), package.opened.end(), profile), 0)
        << "the player's files never go to the package";

    // For a library that opens only paths: a copy in the writable folder.
    const std::string copy = fu.plainFileFor("res/big.bin");
    EXPECT_EQ(copy, fu.getWritablePath() + ".assets/res/big.bin");
    EXPECT_EQ(slurp(copy), package.files["res/big.bin"]);
    EXPECT_EQ(fu.plainFileFor("res/big.bin"), copy);
    EXPECT_EQ(fu.plainFileFor("res/none.bin"), "");
    engine::setAssetReader(nullptr);
}

TEST(FileUtils, SearchPathsResolveInOrder) {
    auto& fu = FileUtils::instance();
    const auto saved = fu.getSearchPaths();
    const std::string a = freshDir("search-a"), b = freshDir("search-b");
    ASSERT_TRUE(fu.createDirectory(b + "npc"));
    ASSERT_TRUE(fu.writeFileAtomic(b + "npc/x.csv", "b"));
    fu.setSearchPaths({a.substr(0, a.size() - 1), b});  // a folder given without its '/'
    EXPECT_EQ(fu.fullPathForFilename("npc/x.csv"), b + "npc/x.csv");
    ASSERT_TRUE(fu.createDirectory(a + "npc"));
    ASSERT_TRUE(fu.writeFileAtomic(a + "npc/x.csv", "a"));
    EXPECT_EQ(fu.fullPathForFilename("npc/x.csv"), a + "npc/x.csv");
    EXPECT_EQ(fu.getStringFromFile("npc/x.csv"), "a");
    EXPECT_EQ(fu.fullPathForFilename("npc"), "");  // folders are not files
    EXPECT_EQ(fu.fullPathForFilename("npc/none.csv"), "");
    fu.setSearchPaths(saved);
}

TEST(FileUtils, DefaultSearchPathComesFromEnvironment) {
    // CTest sets ZIRK_ASSETS_DIR; the default search path is exactly that folder.
    const char* env = std::getenv("ZIRK_ASSETS_DIR");
    if (!env) GTEST_SKIP() << "ZIRK_ASSETS_DIR not set";
    const auto& paths = FileUtils::instance().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    std::string expected = env;
    if (expected.back() != '/') expected += '/';
    EXPECT_EQ(paths.front(), expected);
}

TEST(KeyValueStore, SurvivesRestart) {
    auto& kv = engine::KeyValueStore::instance();
    kv.setBoolForKey("isAppFirst", true);
    kv.setIntegerForKey("GDPR_CHECK_ON", -7);
    kv.setStringForKey("GDPR_COUNTRY", "de \"quoted\"");
    ASSERT_TRUE(kv.flush());
    kv.setIntegerForKey("notFlushed", 1);

    kv.reset();
    EXPECT_TRUE(kv.getBoolForKey("isAppFirst", false));
    EXPECT_EQ(kv.getIntegerForKey("GDPR_CHECK_ON", 0), -7);
    EXPECT_EQ(kv.getStringForKey("GDPR_COUNTRY"), "de \"quoted\"");
    EXPECT_FALSE(kv.hasKey("notFlushed"));
    EXPECT_EQ(kv.getIntegerForKey("missing", 42), 42);
    // A string is not read as a number.
    EXPECT_EQ(kv.getIntegerForKey("GDPR_COUNTRY", 5), 5);

    kv.removeKey("isAppFirst");
    ASSERT_TRUE(kv.flush());
    kv.reset();
    EXPECT_FALSE(kv.hasKey("isAppFirst"));
}

// A flush writes only values that differ from those the file holds: a file
// left in a layout of its own stays untouched until a value changes.
TEST(KeyValueStore, FlushWritesOnlyWhatChanged) {
    auto& kv = engine::KeyValueStore::instance();
    const std::string oneLine = "{\"GDPR_COUNTRY\":\"US\",\"isAppFirst\":2}";
    { std::ofstream(kv.filePath(), std::ios::binary | std::ios::trunc) << oneLine; }
    kv.reset();
    ASSERT_EQ(kv.getIntegerForKey("isAppFirst"), 2);  // read now; each step then marks the file
    struct Step {
        const char* what;
        std::function<void()> change;
        bool written;
    };
    const Step steps[] = {
        {"nothing set", [] {}, false},
        {"the same values set again",
         [&kv] {
             kv.setStringForKey("GDPR_COUNTRY", "US");
             kv.setIntegerForKey("isAppFirst", 2);
         },
         false},
        {"a value changed", [&kv] { kv.setIntegerForKey("isAppFirst", 3); }, true},
        {"changed back to what the file first held", [&kv] { kv.setIntegerForKey("isAppFirst", 2); }, true},
        {"a key removed", [&kv] { kv.removeKey("GDPR_COUNTRY"); }, true},
        {"then nothing", [] {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        { std::ofstream(kv.filePath(), std::ios::binary | std::ios::trunc) << "left as it was"; }
        step.change();
        ASSERT_TRUE(kv.flush());
        EXPECT_EQ(slurp(kv.filePath()) != "left as it was", step.written);
    }
    // What a changed flush wrote is the store's whole state.
    kv.setIntegerForKey("isAppFirst", 4);
    ASSERT_TRUE(kv.flush());
    kv.reset();
    EXPECT_EQ(kv.getIntegerForKey("isAppFirst"), 4);
    EXPECT_FALSE(kv.hasKey("GDPR_COUNTRY"));
}

TEST(KeyValueStore, DamagedFileReadsEmptyAndFailedFlushKeepsOld) {
    auto& kv = engine::KeyValueStore::instance();
    { std::ofstream(kv.filePath(), std::ios::binary) << "{ not json"; }
    kv.reset();
    EXPECT_FALSE(kv.hasKey("anything"));
    kv.setIntegerForKey("a", 1);
    ASSERT_TRUE(kv.flush());

    kv.setIntegerForKey("a", 2);
    FileUtils::instance().failNthWrite(1);
    EXPECT_FALSE(kv.flush());
    kv.reset();
    EXPECT_EQ(kv.getIntegerForKey("a"), 1);
}

// What the store could not have written is kept aside before the first flush
// replaces it; a file it wrote itself is not.
TEST(KeyValueStore, ForeignFileIsKeptAsBadBeforeTheFirstFlush) {
    auto& kv = engine::KeyValueStore::instance();
    const std::string bad = kv.filePath() + ".bad";
    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
    };
    const Case cases[] = {
        {"not JSON", "{ \"GDPR_AGREE\" : tr", true},
        {"an array", "[1]", true},
        {"a member of another kind", "{ \"GDPR_AGREE\" : true, \"isAppFirst\" : 1.5 }", true},
        {"a name with a NUL byte", std::string("{ \"GDPR_AGREE\\u0000x\" : true }"), true},
        {"a file the store wrote", "{\n   \"GDPR_AGREE\" : true,\n   \"isAppFirst\" : 2\n}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(bad.c_str());
        { std::ofstream(kv.filePath(), std::ios::binary | std::ios::trunc) << c.bytes; }
        kv.reset();
        kv.setIntegerForKey("isAppFirst", 3);
        ASSERT_TRUE(kv.flush());
        if (c.kept)
            EXPECT_EQ(slurp(bad), c.bytes);
        else
            EXPECT_NE(access(bad.c_str(), F_OK), 0);
        kv.reset();
        EXPECT_EQ(kv.getIntegerForKey("isAppFirst"), 3);
    }
    std::remove(bad.c_str());
}

TEST(Random, RiggedValuesComeFirstAndMustFit) {
    auto& r = engine::Random::instance();
    r.seed(1);
    r.rig({6, 1, 7});
    EXPECT_EQ(engine::randomInt(1, 6), 6);
    EXPECT_EQ(engine::randomInt(1, 6), 1);
    EXPECT_THROW(engine::randomInt(1, 6), std::out_of_range);
    EXPECT_EQ(r.riggedLeft(), 0u);

    // Same seed, same sequence.
    r.seed(99);
    int a[8];
    for (int& v : a) v = engine::randomInt(0, 1000);
    r.seed(99);
    for (int v : a) EXPECT_EQ(engine::randomInt(0, 1000), v);

    r.rig({3});
    r.seed(5);  // re-seeding drops the rig
    EXPECT_EQ(r.riggedLeft(), 0u);
}

TEST(VmBridge, DispatchesAndFailingLookupYieldsNothing) {
    auto& bridge = engine::VmBridge::instance();

    auto handlers = std::make_shared<engine::HandlerVmBackend>();
    int seen = 0;
    handlers->on("a/B", "get", [&](const engine::VmCall& c) {
        ++seen;
        EXPECT_EQ(c.signature, "(I)Ljava/lang/String;");
        return std::to_string(std::get<int>(c.args.at(0)) * 2);
    });
    bridge.setBackend(handlers);
    EXPECT_EQ(bridge.callStaticString("a/B", "get", "(I)Ljava/lang/String;", {21}), "42");
    EXPECT_EQ(bridge.callStaticString("a/B", "missing", "()Ljava/lang/String;"), "");
    bridge.callStaticVoid("a/B", "missing", "()V");
    EXPECT_EQ(seen, 1);

    bridge.setBackend(nullptr);
    EXPECT_EQ(bridge.callStaticString("a/B", "get", "(I)Ljava/lang/String;", {1}), "");

    auto rec = std::make_shared<engine::RecordingVmBackend>();
    bridge.setBackend(rec);
    bridge.callStaticVoid("c/D", "doIt", "(III)V", {1, 2, 0});
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0].method, "doIt");
    EXPECT_EQ(rec->calls[0].args.size(), 3u);
}

TEST(AudioEngine, ResolvesNamesThroughSearchPaths) {
    auto& fu = FileUtils::instance();
    const auto saved = fu.getSearchPaths();
    const std::string dir = freshDir("audio");
    ASSERT_TRUE(fu.createDirectory(dir + "sound/ogg"));
    ASSERT_TRUE(fu.writeFileAtomic(dir + "sound/ogg/1.ogg", "OggS"));
    fu.setSearchPaths({dir});

    auto& audio = engine::AudioEngine::instance();
    auto rec = std::make_unique<engine::RecordingAudioBackend>();
    auto* r = rec.get();
    audio.setBackend(std::move(rec));
    audio.playEffect("sound/ogg/1.ogg");
    audio.playBackgroundMusic("sound/ogg/9.ogg", true);  // not there: passed on unresolved
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    ASSERT_EQ(r->calls.size(), 3u);
    EXPECT_EQ(r->calls[0].file, dir + "sound/ogg/1.ogg");
    EXPECT_EQ(r->calls[1].file, "sound/ogg/9.ogg");
    EXPECT_TRUE(r->calls[1].loop);

    audio.setBackend(nullptr);
    EXPECT_EQ(audio.playEffect("sound/ogg/1.ogg"), 0);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    fu.setSearchPaths(saved);
}

}  // namespace
