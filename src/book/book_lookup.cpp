#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/random_numbers.h"
#include "book/book.h"
#include "book/book_files.h"
#include "book/book_format.h"

namespace vantrell {
namespace fs = std::filesystem;

namespace {

// A random walk that never draws a 0 would go on for ever; after this many passes
// over the index the first matching record is taken instead.
constexpr int maxAnswerPasses = 1000;

struct BookIndex {
    std::array<BookRecord, bookIndexRecords> records{};
    int count = 0;
};

// The whole records among the first 70 of the index file; a missing or unreadable
// file has none, and a last record cut short is left out.
BookIndex readBookIndex(const fs::path& path) {
    BookIndex index;
    if (path.empty()) return index;
    std::ifstream in(path, std::ios::binary);
    BookRecordBytes bytes{};
    while (in && index.count < bookIndexRecords) {
        in.read(reinterpret_cast<char*>(bytes.data()), bookRecordSize);
        if (in.gcount() != bookRecordSize) break;
        index.records[static_cast<std::size_t>(index.count++)] = decodeBookRecord(bytes);
    }
    return index;
}

// The record that opens the game as White: a walk weighted by game counts, with
// the one-in-a-hundred early pick; -1 when no record is chosen.
int chooseFirstMove(RandomNumbers& random, const BookIndex& index) {
    std::uint16_t total = 0;
    for (int i = 0; i < index.count; ++i) {
        total = static_cast<std::uint16_t>(total +
                                           index.records[static_cast<std::size_t>(i)].gameCount);
    }
    const long target = static_cast<long>(random.random(total)) + 1;
    long sum = 0;
    for (int i = 0; i < index.count; ++i) {
        sum += index.records[static_cast<std::size_t>(i)].gameCount;
        if (sum >= target) return i;
        if (random.random(100) == 1) return i;
    }
    return -1;
}

// The record that answers White's first move: a walk round the index that takes
// a record holding that move with a chance of one in three; -1 when none holds it.
int chooseAnswer(RandomNumbers& random, const BookIndex& index, const std::string& whiteMove) {
    int first = -1;
    for (int i = 0; i < index.count && first < 0; ++i) {
        if (bookMoveText(index.records[static_cast<std::size_t>(i)].whiteMove) == whiteMove)
            first = i;
    }
    if (first < 0) return -1;
    for (int pass = 0; pass < maxAnswerPasses; ++pass) {
        for (int i = 0; i < index.count; ++i) {
            if (bookMoveText(index.records[static_cast<std::size_t>(i)].whiteMove) != whiteMove)
                continue;
            if (random.random(3) == 0) return i;
        }
    }
    return first;
}

// The first record whose two moves are the two first moves played; -1 when none.
int chooseFromFirstMoves(const BookIndex& index, const std::string& whiteMove,
                         const std::string& blackMove) {
    for (int i = 0; i < index.count; ++i) {
        const BookRecord& record = index.records[static_cast<std::size_t>(i)];
        if (bookMoveText(record.whiteMove) == whiteMove &&
            bookMoveText(record.blackMove) == blackMove) {
            return i;
        }
    }
    return -1;
}

// Chooses the opening for me at the first move (or again at White's second) and
// stores it in bookState; returns the move to play at move 1.
std::string chooseOpening(BookState& book, const GameState& game, Color me, RandomNumbers& random,
                          const fs::path& indexPath) {
    BookRecord& mine = book.bookState[me];
    mine.gameCount = 0;
    const BookIndex index = readBookIndex(indexPath);
    if (index.count == 0) return {};

    const auto& firstMoves = game.moveHistory[1];
    const std::string whiteMove = bookMoveText(firstMoves[White]);
    int chosen = -1;
    if (game.moveNumber == 1 && whiteMove.empty()) {
        chosen = chooseFirstMove(random, index);
    } else if (game.moveNumber == 1) {
        chosen = chooseAnswer(random, index, whiteMove);
    } else {
        chosen = chooseFromFirstMoves(index, whiteMove, bookMoveText(firstMoves[Black]));
    }
    if (chosen < 0) return {};
    mine = index.records[static_cast<std::size_t>(chosen)];
    return bookMoveText(me == White ? mine.whiteMove : mine.blackMove);
}

// Picks one of the opening's games that agrees with the moves played and goes on
// long enough, and returns the program's next move in it; empty when none does.
std::string chooseGame(const GameState& game, Color me, RandomNumbers& random,
                       const fs::path& libraryPath, const BookRecord& opening) {
    if (libraryPath.empty()) return {};
    std::ifstream in(libraryPath, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(opening.gamesOffset));
    if (!in) return {};
    std::streambuf& library = *in.rdbuf();
    constexpr int endOfFile = std::char_traits<char>::eof();

    const int moveNumber = game.moveNumber;
    const int wanted = me == White ? 2 * moveNumber - 1 : 2 * moveNumber;
    const int shortest = 2 * moveNumber + 2;
    std::vector<CoordText> candidates;

    // The leading byte of the first game; each later game's is the '.' before it.
    bool atEnd = library.sbumpc() == endOfFile;
    for (int g = 0; g < opening.gameCount && !atEnd; ++g) {
        int moves = 0;
        bool agrees = true;
        CoordText answer{};
        for (;;) {
            const int first = library.sbumpc();
            if (first == endOfFile) {
                atEnd = true;
                break;
            }
            if (first == bookGameEnd) break;
            CoordText move{};
            move.c[0] = static_cast<char>(first);
            for (std::size_t i = 1; i < 4 && !atEnd; ++i) {
                const int next = library.sbumpc();
                if (next == endOfFile) atEnd = true;
                move.c[i] = static_cast<char>(next);
            }
            if (atEnd) break;  // a move cut short by the end of the file is no move
            ++moves;
            const int number = (moves + 1) / 2;
            if (number <= maxHistoryMoves) {
                const CoordText& played = game.moveHistory[static_cast<std::size_t>(number)]
                                                          [moves % 2 == 1 ? White : Black];
                if (!played.empty() && played.c != move.c) agrees = false;
            }
            if (moves == wanted) answer = move;
        }
        if (agrees && moves >= shortest) candidates.push_back(answer);
    }
    if (candidates.empty()) return {};
    const int pick = random.random(static_cast<int>(candidates.size()));
    if (pick < 0 || pick >= static_cast<int>(candidates.size())) return {};
    return bookMoveText(candidates[static_cast<std::size_t>(pick)]);
}

}  // namespace

std::string bookLookup(BookState& book, const GameState& game, Color me, RandomNumbers& random) {
    const int moveNumber = game.moveNumber;
    // The opening is chosen at the first move, and again at White's second.
    const bool choosing = moveNumber == 1 || (moveNumber == 2 && me == White);
    if (!choosing && (moveNumber < 2 || book.bookState[me].gameCount == 0)) {
        return {};  // nothing in hand: neither file is opened
    }
    const BookFiles files = locateBook(bookFolders(book));
    if (choosing) {
        const std::string move = chooseOpening(book, game, me, random, files.index);
        if (moveNumber == 1) return move;
    }
    const BookRecord& opening = book.bookState[me];
    if (opening.gameCount == 0) return {};
    return chooseGame(game, me, random, files.library, opening);
}

void resetBookState(BookState& book) {
    for (BookRecord& record : book.bookState) record.gameCount = 0;
}

}  // namespace vantrell
