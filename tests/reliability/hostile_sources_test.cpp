// The real program against hostile sources: a content server on 127.0.0.1
// whose addresses name the player's own files, whose pictures declare 16000 x
// 16000 pixels and whose documents list tens of thousands of games, answered
// twice in one run; and a file-size limit of 300 bytes. The player's files
// stay byte for byte what they were, the memory stays bounded and the program
// ends on its own.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/file_utils.h"
#include "engine/services/picture_header.h"
#include "tests/promo/http_server.h"
#include "tests/reliability/file_checks.h"

#ifdef ZIRK_PROGRAM
namespace {

using promo_test::HttpServer;
using promo_test::Reply;

struct ProgramRun {
    int status = -1;     // the exit status, or -1 when a signal ended it
    int signal = 0;      // the signal that ended it
    long maxRssKiB = 0;  // the most memory it held
    std::vector<std::string> lines;
    std::string err;
};

// Runs `zirk --headless --writable dir` on `script`, with a file-size limit
// when `fileLimit` is not 0.
ProgramRun RunProgram(const std::string& dir, const std::string& script, rlim_t fileLimit = 0) {
    const std::string base = engine::FileUtils::instance().getWritablePath();
    const std::string in = base + "script.txt", err = base + "err.txt";
    std::ofstream(in, std::ios::trunc) << script;
    ProgramRun r;
    // Standard output through a pipe: a file would be held to the limit too.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], 1);
        close(pipeFds[1]);
        if (fileLimit > 0) {
            rlimit rl{};
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = fileLimit;
            setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (!freopen(in.c_str(), "r", stdin) || !freopen(err.c_str(), "w", stderr)) _exit(120);
        execl(ZIRK_PROGRAM, ZIRK_PROGRAM, "--headless", "--writable", dir.c_str(), "--country", "US", "--script", "-",
              static_cast<char*>(nullptr));
        _exit(121);
    }
    close(pipeFds[1]);
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.maxRssKiB = usage.ru_maxrss;
    std::istringstream o(all);
    for (std::string line; std::getline(o, line);) r.lines.push_back(line);
    std::stringstream e;
    e << std::ifstream(err).rdbuf();
    r.err = e.str();
    return r;
}

// The files directly in `dir`, with their bytes (the pictures' folder is not looked into).
std::map<std::string, std::string> PlayerFiles(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = reliability::Slurp(e.path().string());
    return files;
}

// --- a PNG of 16000 x 16000 black pixels in a few hundred kilobytes --------------------

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A zlib stream of `n` zero bytes: one fixed-Huffman block of a literal 0 and
// copies of 258 bytes at distance 1.
std::string ZerosDeflated(uint64_t n) {
    std::string out = "\x78\x01";
    uint32_t bits = 0;
    int used = 0;
    auto put = [&](uint32_t value, int count) {  // least significant bit first
        bits |= value << used;
        used += count;
        while (used >= 8) {
            out.push_back(static_cast<char>(bits & 0xff));
            bits >>= 8;
            used -= 8;
        }
    };
    auto putCode = [&](uint32_t code, int count) {  // Huffman codes go most significant bit first
        for (int i = count - 1; i >= 0; --i) put((code >> i) & 1u, 1);
    };
    put(1, 1);  // the last block
    put(1, 2);  // fixed codes
    uint64_t left = n;
    putCode(0x30, 8);  // the literal 0
    --left;
    for (; left >= 258; left -= 258) {
        putCode(0xc5, 8);  // length 258 (symbol 285)
        putCode(0, 5);     // distance 1
    }
    for (; left > 0; --left) putCode(0x30, 8);
    putCode(0, 7);  // end of block
    if (used > 0) put(0, 8 - used);
    const uint32_t adler = static_cast<uint32_t>(n % 65521) << 16 | 1u;
    return out + BigEndian(adler);
}

std::string HugePng(uint32_t side) {
    const uint64_t rowBytes = 1 + (side + 7) / 8;  // the filter byte, then one bit a pixel (grey)
    std::string ihdr = BigEndian(side) + BigEndian(side) + std::string("\x01\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", ZerosDeflated(rowBytes * side)) +
           Chunk("IEND", "");
}

TEST(HostileSources, ContentServerNeverTouchesThePlayersFilesNorTheMemory) {
    HttpServer server;
    ASSERT_TRUE(server.running());
    const std::string base = engine::FileUtils::instance().getWritablePath();
    const std::string player = base + "player/";

    // A player who has played: the profile and the settings of a first run, a saved match.
    ASSERT_EQ(RunProgram(player, "advance 4\n").status, 0);
    std::string savedMatch;
    ASSERT_TRUE(engine::FileUtils::instance().readFile(ZIRK_SOURCE_DIR "/fuzz/corpus/saved_match/vscom_basic.json",
                                                       savedMatch));
    std::ofstream(player + "vsComData.json", std::ios::binary) << savedMatch;
    const auto before = PlayerFiles(player);
    ASSERT_TRUE(before.count("zirkdata.json"));

    std::string icon;
    auto& fu = engine::FileUtils::instance();
    ASSERT_TRUE(fu.readFile(fu.fullPathForFilename("promo-demo/icon01.webp"), icon));
    const std::string huge = HugePng(16000);
    ASSERT_LT(huge.size(), 1u << 20);
    const std::string evilProfile = "{ \"currentgold\" : 999999999, \"shortuuid\" : \"EVIL\", \"uuid\" : \"EVIL\" }";
    auto decorations = [&](Json::Value& doc, const char* const names[6]) {
        const char* keys[6] = {"BG_IMG_URL_COL", "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                               "MORE_IMG_URL",   "START_IMG_URL", "X_IMG_URL"};
        for (int k = 0; k < 6; ++k) doc[keys[k]] = server.url(names[k]);
        doc["DENY_APPID"] = "empty";
        doc["RATE"] = 100;
    };
    auto game = [](const std::string& id, const std::string& img) {
        Json::Value g(Json::objectValue);
        g["AOS_PACKAGE"] = id;
        g["IMG_URL"] = img;
        return g;
    };

    // 1. Addresses that are the player's files, pictures of 16000 x 16000.
    Json::Value first(Json::objectValue);
    const char* const hostileNames[6] = {"/zirkdata.json?",    "/vsComData.json?", "/UserDefault.json?",
                                         "/offlineData.json?", "/zirkdata.json#",  "/big"};
    decorations(first, hostileNames);
    server.on("/zirkdata.json?.webp", Reply::ok(evilProfile));
    server.on("/vsComData.json?.webp", Reply::ok(savedMatch));
    server.on("/UserDefault.json?.webp", Reply::ok(icon));
    server.on("/offlineData.json?.webp", Reply::ok(icon));
    server.on("/big.webp", Reply::ok(huge));
    for (int i = 0; i < 20; ++i) {
        const std::string target = "/big" + std::to_string(i);
        server.on(target + ".webp", Reply::ok(huge));
        first["PACKAGE"].append(game("com.big.g" + std::to_string(i), server.url(target)));
    }
    server.on("/first.json", Reply::ok(Json::FastWriter().write(first)));

    // 2. Fifty thousand games in a document of megabytes.
    Json::Value second = first;
    second["PACKAGE"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 50000; ++i) second["PACKAGE"].append(game("com.many.g" + std::to_string(i), server.url("/z")));
    const std::string secondText = Json::FastWriter().write(second);
    ASSERT_GT(secondText.size(), 3u << 20);
    server.on("/second.json", Reply::ok(secondText));

    // 3. As many games as a document the game reads holds, every one its own picture.
    Json::Value third(Json::objectValue);
    const char* const plainNames[6] = {"/d/bg", "/d/gotit", "/d/back", "/d/more", "/d/start", "/d/x"};
    decorations(third, plainNames);
    for (const char* n : plainNames) server.on(std::string(n) + ".webp", Reply::ok(icon));
    std::string thirdText;
    for (int i = 0;; ++i) {
        const std::string target = "/g/" + std::to_string(i);
        third["PACKAGE"].append(game("g" + std::to_string(i), server.url(target)));
        server.on(target + ".webp", Reply::ok(icon));
        thirdText = Json::FastWriter().write(third);
        if (thirdText.size() > 200000) break;
    }
    server.on("/third.json", Reply::ok(thirdText));

    auto moreSet = [&](const std::string& doc) {
        return "host NativeMoreSet AOS_PACKAGE webp US com.quovant.zirk " + server.url(doc) + " 1 0\nsettle\n";
    };
    const ProgramRun r = RunProgram(player, moreSet("/first.json") + "promo\nadvance 3.5\n" + moreSet("/second.json") +
                                                "promo\n" + moreSet("/third.json") + "promo\nadvance 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 6u) << r.err;

    EXPECT_EQ(PlayerFiles(player), before) << "every file of the player's byte for byte as it was";
    // Under the sanitizers every allocation costs more: the bound holds for the build players get.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(r.maxRssKiB, 200 * 1024) << "the most memory the game held, KiB";
#endif
    auto promo = [&](int line) {
        Json::Value v;
        EXPECT_TRUE(Json::Reader().parse(r.lines[line], v)) << r.lines[line];
        return v;
    };
    EXPECT_FALSE(promo(1)["isReady"].asBool()) << "the profile is no picture, the big ones too big";
    EXPECT_EQ(promo(3)["games"].size(), 0u) << "a document of megabytes is not read";
    const Json::Value last = promo(5);
    EXPECT_TRUE(last["isReady"].asBool());
    EXPECT_EQ(last["games"].size(), 32u) << "the games kept from one document";
    EXPECT_EQ(server.hits("/big.webp"), 1);
    int gamePictures = 0;
    for (const std::string& t : server.requests()) gamePictures += t.rfind("/g/", 0) == 0;
    EXPECT_EQ(gamePictures, 32);

    // Only the pictures of the last document are kept, each a picture the panel can show.
    const auto pictures = PlayerFiles(player + "promo/");
    EXPECT_EQ(pictures.size(), 6u + 32u);
    for (const auto& [name, bytes] : pictures) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.ends_with(".webp"));
        const auto size = engine::readPictureSize(bytes);
        ASSERT_TRUE(size.has_value());
        EXPECT_LE(size->width, 2048u);
    }
}

TEST(HostileSources, AFileSizeLimitFailsSavesLikeAFullDisk) {
    const std::string player = engine::FileUtils::instance().getWritablePath() + "limited/";
    ASSERT_EQ(RunProgram(player, "advance 4\n").status, 0);
    const auto before = PlayerFiles(player);
    ASSERT_GT(before.at("zirkdata.json").size(), 300u) << "a save that cannot fit under the limit";

    // A purchase saves the profile; 300 bytes do not hold it.
    const ProgramRun r = RunProgram(player, "advance 1\nhost doneIntMessage 122 0 0 0\nadvance 1\ndata\n", 300);
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    Json::Value data;
    ASSERT_TRUE(Json::Reader().parse(r.lines[0], data));
    Json::Value profile;
    ASSERT_TRUE(Json::Reader().parse(before.at("zirkdata.json"), profile));
    EXPECT_EQ(data["gold"].asInt(), profile["currentgold"].asInt() + 2000) << "the game played on";
    EXPECT_EQ(PlayerFiles(player), before) << "the failed saves left the files as they were, and no temporary";
}

}  // namespace
#endif
