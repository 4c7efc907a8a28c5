// hDatahandler: computer names, gold formatting, translated texts and the
// installation's UUID.
//
// Sections: 1. names file; 2. numbers; 3. translated texts (six tables of the
// 16 UI languages, UTF-8, exactly as the screens show them); 4. UUID.
#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/data/hDatahandler.h"

// --- 1. names file -----------------------------------------------------------------

namespace {
// Relative to the resource folders: fullPathForFilename turns it into a real path, and an empty
// result there means the file was not found.
constexpr const char* kNameFile = "npc/Zirknamedb.csv";
// 1,048,576 bytes, handed to readFile as the most it may read into memory.
constexpr size_t kMaxNameFileBytes = 1u << 20;
}  // namespace

// The list is emptied before anything can fail, so a missing or unreadable file leaves no names
// rather than those of an earlier call; RandomNpcName then answers with its fixed fallback.
void hDatahandler::ReadNameFile() {
    npcNames.clear();
    auto& fu = engine::FileUtils::instance();
    const std::string path = fu.fullPathForFilename(kNameFile);
    if (path.empty()) return;
    std::string bytes;
    if (!fu.readFile(path, bytes, kMaxNameFileBytes)) return;
    std::string current;
    for (const char c : bytes) {
        // Line feeds are dropped wherever they stand, because the carriage return alone ends a
        // name. "Ann\r\nBob\r\n" therefore gives "Ann" and "Bob", and "Bob" does not begin with a
        // line feed.
        if (c == '\n') continue;
        if (c == '\r') {
            // An empty line is stored too, as an empty name: "A\r\n\r\n" gives "A" and "".
            npcNames.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    // Text after the last carriage return is not a complete line and is dropped.
}

std::string hDatahandler::RandomNpcName() {
    // Besides giving a usable name, this check keeps the upper bound below from becoming -1.
    if (npcNames.empty()) return "COMPUTER1";
    const int i = engine::randomInt(0, static_cast<int>(npcNames.size()) - 1);
    return npcNames[static_cast<size_t>(i)];
}

// --- 2. numbers ----------------------------------------------------------------------

std::string hDatahandler::CreateNumToCommaStr(int n) {
    // The longest int text, "-2147483648", takes 11 characters and the terminator, so 16 bytes
    // hold every 32-bit value.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    std::string s = buf;
    // Group the digits only; a minus sign stays in front.
    std::string sign;
    // The sign must go before the digits are counted. Left in, "-123" would have four characters,
    // pass the length test below and come out as "-,123".
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    if (s.size() <= 3) return sign + s;
    std::string built;
    int count = 0;
    // Walks from the last digit to the first, since groups of three are counted from the right;
    // the text is built backwards and turned round afterwards.
    for (auto it = s.rbegin(); it != s.rend(); ++it, ++count) {
        built.push_back(*it);
        // count is 2, 5, 8 at the third, sixth and ninth digit, and a comma follows each. 1234567
        // is built as "765,432,1" and reads "1,234,567" once reversed.
        if (count % 3 == 2) built.push_back(',');
    }
    std::string result(built.rbegin(), built.rend());
    // When the number of digits is a multiple of three, a comma also follows the leading digit:
    // 123456 becomes ",123,456", and the first character is removed.
    if (!result.empty() && result[0] == ',') result.erase(0, 1);
    return sign + result;
}

// Undoes CreateNumToCommaStr: "-1,234,567" gives -1234567. That method puts no comma into a text
// of three characters or fewer, so such a text is taken as it is.
int hDatahandler::RemoveCommaNumber(const std::string& text) {
    std::string digits;
    if (text.size() <= 3) {
        digits = text;
    } else {
        for (const char c : text)
            if (c != ',') digits.push_back(c);
    }
    // Leading decimal digits (after optional space and sign); 0 when there are none.
    errno = 0;
    // strtoll stops at the first character that is no digit, and on overflow returns the nearest
    // long long limit, so the two range checks below work for a text of any length.
    const long long v = std::strtoll(digits.c_str(), nullptr, 10);
    // Clamped rather than cast, as a cast would lose the high bits: "3,000,000,000" gives
    // 2147483647.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// --- 3. translated texts -----------------------------------------------------------------

namespace {

// Indexed by languageCode, so the language order must be the same in all six tables, with English
// at 0. The fixed size rejects a 17th entry, but a forgotten one would compile as a null pointer,
// from which TransLanguage cannot build a string.
const char* const trans_ExitApp[16] = {
    "Would you like to end the game?",
    "게임을 종료 하시겠습니까?",
    "ゲームを終了しますか?",
    "要結束遊戲嗎？",
    "¿Te gustaría finalizar el juego?",
    "Закончить игру?",
    "Deseja encerrar o jogo?",
    "Möchtest du das Spiel beenden?",
    "Voulez-vous quitter la partie ?",
    "您要结束游戏吗？",
    "Vuoi terminare il gioco?",
    "ต้องการจบเกมหรือไม่?",
    "Akhiri game sekarang?",
    "Bạn muốn kết thúc trò chơi phải không?",
    "क्या आप खेल को समाप्त करना चाहेंगे?\nक्लिक पुष्टि खेल को समाप्त करने के लिए बटन.",
    "Oyunu bitirmek ister misın?",
};

const char* const trans_ExitIngame[16] = {
    "Do you want to leave this game?",
    "게임을 나가시겠습니까?",
    "ゲームから退場しますか？",
    "要離開遊戲嗎？",
    "¿Estás seguro de que quiere salir del juego?",
    "Вы уверены, что хотите покинуть эту игру?",
    "Tem certeza de que deseja sair do jogo?",
    "Bist du sicher, dass du das Spiel verlassen möchtest?",
    "Voulez-vous quitter le jeu?",
    "要离开游戏吗？",
    "Vuoi abbandonare il gioco?",
    "ต้องการ/ออกจาก/เกมนี้หรือไม่?",
    "Apakah anda yakin ingin meninggalkan permainan ini?",
    "Bạn có chắc chắn muốn thoát khỏi trò chơi không?",
    "क्या आप चाहते है यह खेल छोड़ना निश्चत करे?",
    "Oyundan ayrılmak istediğinize emin misiniz?",
};

const char* const trans_RestartGame[16] = {
    "Do you want to forfeit and restart the game?",
    "게임을 포기하고 재시작하시겠습니까?",
    "ゲームを終了し、リスタートしますか。",
    "要放棄遊戲重新開始嗎？",
    "¿Quieres abandonar y reiniciar el juego?",
    "Хотите закончить игру и начать заново?",
    "Deseja perder e reiniciar o jogo?",
    "Möchtest du aufgeben und das Spiel neustarten?",
    "Voulez-vous abandonner et redémarrer le jeu?",
    "要放弃游戏重新开始吗？",
    "Vuoi abbandonare il gioco e ricominciare?",
    "ต้องการ/ยกเลิกเกมนี้/และเริ่มเกมใหม่หรือไม่?",
    "Apakah anda ingin kehilangan dan memulai lagi permainan?",
    "Bạn có muốn từ bỏ và bắt đầu lại trò chơi không?",
    "क्या आप खेल के अधिकार खो देना और फिर से स्थापित करना चाहते है?",
    "Oyunu hükmen kaybedip yeniden başlatmak istiyor musun?",
};

// Line breaks are part of the texts, so the label showing them has to allow for more than one
// line.
const char* const trans_Review[16] = {
    "Did you enjoy the game?\nPlease review if you liked the game",
    "재미있게 즐기셨나요?\n재미있었다면 평가 부탁드려요",
    "楽しくプレイしていただけましたでしょうか？",
    "玩得還開心嗎？\n\t喜歡這個遊戲的話，就去幫我們評個分吧！",
    "¿Ha disfrutado del juego?\nPor favor, evalúelo si le ha gustado",
    "Понравилась игра?\nОцените игру, если понравилось.",
    "Divertiu o jogo?\nPor favor, comente se você gostou do jogo.",
    "Gefällt dir das Spiel?,Bitte bewerte kurz, wenn dir das Spiel gefiel.",
    "Avez-vous aimé le jeu ?\nMerci de nous noter si vous avez aimé le jeu.",
    "玩得还开心吗？\n喜欢这个游戏的话，就去帮我们评个分吧！",
    "Ti è piaciuto il gioco?\nLascia una recensione se ti è piaciuto.",
    "สนุกกับเกมหรือไม่?\nโปรดให้คะแนนเราถ้าคุณชอบเกม",
    "Apakah Anda menikmati permainan?\nSilahkan lihat jika Anda menyukai permainan",
    "Bạn có thích trò chơi không?\nVui lòng để lại đánh giá nếu bạn thích.",
    "क्या अपने खेल का आनंद लिया?\nकृपया अगर अच्छा लगा तो समीक्षा करे",
    "Oyunda eğlendiniz mi?\nEğer oyunu beğendiyseniz lütfen değerlendirme yapın.",
};

// The factor of two is written out in every language; a different payout means editing all sixteen
// entries.
const char* const trans_betting[16] = {
    "You will earn twice the amount of the entrance fee when you win!",
    "승리 시 입장료 금액의 2배를 획득합니다!",
    "勝つと入場料の2倍の収入があります！",
    "當你贏了，你將獲得兩倍的入場費。",
    "¡Usted ganará el doble de la tarifa de entrada cuando gane!",
    "Вы будете зарабатывать в два раза больше вступительного взноса, когда выигрываете!",
    "Você ganhará o dobro do valor da entrada quando você ganhar!",
    "Du verdienst den doppelten Betrag des Eintrittspreises, wenn du gewinnst!",
    "Vous gagnerez deux fois le montant du droit d'entrée lorsque vous gagnez!",
    "当你赢了，你将获得两倍的入场费。",
    "Guadagni due volte l'ammontare della tassa d'ingresso quando vinci!",
    "คุณจะได้รับสองเท่าของค่าเข้าชมเมื่อคุณชนะ!",
    "Anda akan mendapatkan dua kali jumlah biaya masuk saat Anda menang!",
    "Bạn sẽ kiếm được hai lần số tiền phí vào cửa khi bạn chiến thắng!",
    "जब आप जीतते हैं तो आप प्रवेश शुल्क की मात्रा दो बार अर्जित करेंगे!",
    "Kazandığınızda giriş ücretinin iki katı kadar kazanacaksınız!",
};

const char* const trans_savedgame[16] = {
    "You have a saved game. Would you like to continue?",
    "중간저장된 데이터가 있습니다.\n이어하시겠습니까?",
    "データーがありますが、続きますか。",
    "你有一個保存的遊戲。 你想繼續嗎？",
    "Tiene un juego guardado. ¿Desea continuar?",
    "У вас есть промежуточно сохраненные данные. Хотите продолжить?",
    "Você tem um jogo salvo. Você gostaria de continuar?",
    "Du hast ein gespeichertes Spiel. Möchten Sie fortfahren?",
    "Vous avez un jeu enregistré. Voulez-vous continuer?",
    "你有一个保存的游戏。 你想继续吗？",
    "Hai una partita salvata. Vuoi continuare?",
    "คุณมีเกมที่บันทึกไว้ คุณต้องการดำเนินการต่อหรือไม่?",
    "Anda memiliki permainan tersimpan. Apakah Anda ingin melanjutkan?",
    "Bạn có một trò chơi đã lưu. Bạn có muốn tiếp tục không?",
    "आपके पास एक बचाया गेम है आप जारी रखना चाहेंगे?",
    "Kaydedilmiş bir oyunun var. Devam etmek ister misin?",
};

// TransLanguage uses its kind directly as the index here, so the order must follow the TRANS_
// constants, from TRANS_EXIT_APP at 0 to TRANS_SAVED_GAME at 5. A new text needs its table, its
// constant and that range check changed together.
const char* const* const kTransTables[6] = {
    trans_ExitApp, trans_ExitIngame, trans_RestartGame, trans_Review, trans_betting, trans_savedgame,
};

}  // namespace

std::string hDatahandler::TransLanguage(int kind) {
    if (kind < TRANS_EXIT_APP || kind > TRANS_SAVED_GAME) return "";
    // The host only sends 0..15; anything else reads the English text.
    const int language = languageCode >= 0 && languageCode < 16 ? languageCode : 0;
    return kTransTables[kind][language];
}

// --- 4. UUID -------------------------------------------------------------------------------

bool M_Create_UUID(char* out) {
    // Time: 100-ns intervals since 15 October 1582, unsigned 64-bit with wrap-around.
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // A second holds 10,000,000 such intervals and a microsecond 10; the constant is the distance
    // from 1582 to the Unix epoch. The casts come before the products so that these are computed
    // in 64 bits.
    const uint64_t t = static_cast<uint64_t>(tv.tv_sec) * 10000000ull + static_cast<uint64_t>(tv.tv_usec) * 10ull +
                       122192928000000000ull;

    // Clock sequence and node from the system's entropy source, so that two
    // installations started in the same second still get different identities.
    std::random_device device;
    const uint32_t clock = device();
    const uint32_t node1 = device();
    const uint32_t node2 = device();

    // Six random bits under the fixed top two, so the byte lies between 80 and BF in hexadecimal.
    // clockLow takes the next eight bits of the same draw, sharing none with this one.
    const unsigned clockHigh = 0x80u | ((clock >> 24) & 0x3Fu);  // variant bits 10
    const unsigned clockLow = (clock >> 16) & 0xFFu;
    // 48 random bits, the low 24 of each draw.
    unsigned node[6] = {
        (node1 & 0xFFu), (node1 >> 8) & 0xFFu, (node1 >> 16) & 0xFFu,
        (node2 & 0xFFu), (node2 >> 8) & 0xFFu, (node2 >> 16) & 0xFFu,
    };
    node[0] = (node[0] & 0xFEu) | 0x01u;  // multicast bit: not a hardware address

    // Writes 36 characters and the terminator, so out must have room for 37 bytes. Time goes low
    // 32 bits first, then the middle 16, then the high 16 with the version digit 1 set over them.
    // At the Unix epoch t is 01B21DD213814000 in hexadecimal, and the text begins
    // "13814000-1DD2-11B2-".
    std::snprintf(out, 37, "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                  static_cast<unsigned>(t & 0xFFFFFFFFull), static_cast<unsigned>((t >> 32) & 0xFFFFull),
                  static_cast<unsigned>(((t >> 48) & 0xFFFFull) | 0x1000ull), clockHigh, clockLow, node[0], node[1],
                  node[2], node[3], node[4], node[5]);
    return true;
}
