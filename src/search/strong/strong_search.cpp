/*
 * Finds the best move of a chess position by deepening a windowed alpha-beta search one depth at a
 * time and finishing its lines with a capture search. A think copies the root into a working
 * position, derives the piece list, piece sets and key from it, and then plays and takes back
 * moves on that one copy. A node generates its moves, scores them, saves its state and picks the
 * moves one by one, so the state must be saved before the first is played. The board, sets and key
 * must agree at each step, since generation, check tests and evaluation read different ones of
 * them. The transposition table and history scores carry over from one depth to the next and from
 * one think to the next.
 */
#include "search/strong/strong_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/attack_sets.h"
#include "search/attacks.h"
#include "search/eval_cache.h"
#include "search/movegen.h"
#include "search/movelist.h"
#include "search/strong/strong_eval.h"

namespace vantrell {

namespace {

// ---------------------------------------------------------------------------
// Keys.

constexpr std::uint64_t splitMix(std::uint64_t& state) {
    // The state advances by an odd constant, so it passes through 2^64 different values before one
    // returns. The mixing steps below can all be reversed, so two different states cannot give the
    // same number.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// One random number for each feature of a position; a key is the xor of the numbers that apply.
// The colour and file tables are indexed directly by Color and by file 1 to 8, so some slots are
// filled but not read, such as file 0 of enPassant.
struct KeyTables {
    std::array<std::array<std::uint64_t, 64>, 13> piece{};  // [piece code][packed square]
    std::uint64_t whiteToMove = 0;
    std::array<std::array<std::uint64_t, 2>, 3> castling{};  // [color][king side, queen side]
    std::array<std::uint64_t, 9> enPassant{};                // [file]
};

// The numbers are drawn from a fixed start in a fixed order, so the same position has the same key
// in every run. Adding a table in the middle changes the numbers drawn after it, which matters to
// anything that keeps keys from an earlier build.
constexpr KeyTables makeKeyTables() {
    KeyTables k;
    std::uint64_t state = 0x5641'4E54'5245'4C4CULL;
    for (auto& code : k.piece) {
        for (auto& sq : code) sq = splitMix(state);
    }
    k.whiteToMove = splitMix(state);
    for (auto& side : k.castling) {
        for (auto& right : side) right = splitMix(state);
    }
    for (auto& file : k.enPassant) file = splitMix(state);
    return k;
}

constexpr KeyTables keys = makeKeyTables();

// Rows count from Black's side: White's king starts on file 5, row 8, and Black's on file 5, row
// 1. That is why White's pawns move towards lower rows throughout.
constexpr int homeRow(Color c) {
    return c == White ? 8 : 1;
}

// The part of the key that is not the pieces, from a board and its flags.
std::uint64_t stateKey(const Board& board, Color side,
                       const std::array<std::array<bool, 2>, 3>& rights, int enPassantFile) {
    std::uint64_t key = side == White ? keys.whiteToMove : 0;
    for (const Color c : {White, Black}) {
        const int h = homeRow(c);
        // The flags may still allow castling when the king or rook is no longer at home. Such a
        // right is worth nothing, so it stays out of the key; otherwise two equal positions would
        // get different keys and a repetition would go unseen.
        if (board[5][h] != makePiece(King, c)) continue;
        if (rights[c][0] && board[8][h] == makePiece(Rook, c)) key ^= keys.castling[c][0];
        if (rights[c][1] && board[1][h] == makePiece(Rook, c)) key ^= keys.castling[c][1];
    }
    // File 0 stands for no en-passant capture and leaves the key as it is.
    if (enPassantFile >= 1 && enPassantFile <= 8) key ^= keys.enPassant[enPassantFile];
    return key;
}

// The file of an en-passant capture the side to move can make, 0 when none.
int enPassantFileOf(const Position& pos) {
    const Color me = pos.sideToMove;
    const Color opp = otherColor(me);
    // A White pawn goes from row 7 to row 5 and a Black one from row 2 to row 4. After White's
    // push on file 5, for instance, the file counts only if a Black pawn stands on file 4 or 6 of
    // row 5. Without that test a push nobody can answer would make the position look different
    // from its later repeats.
    const int row = opp == White ? 5 : 4;  // where the pawn that just moved two rows stands
    const PieceCode myPawn = makePiece(Pawn, me);
    for (int f = 1; f <= 8; ++f) {
        if (!pos.doublePushed[opp][f]) continue;
        if (pos.board[f][row] != makePiece(Pawn, opp)) continue;
        if ((f > 1 && pos.board[f - 1][row] == myPawn) ||
            (f < 8 && pos.board[f + 1][row] == myPawn))
            return f;
    }
    return 0;
}

std::array<std::array<bool, 2>, 3> rightsOf(const Position& pos) {
    std::array<std::array<bool, 2>, 3> rights{};
    for (const Color c : {White, Black}) {
        // Index 0 is the king side and 1 the queen side, the order stateKey reads them in. These
        // are the bare flags; stateKey checks that the king and rook are really at home.
        rights[c][0] = !pos.kingMoved[c] && !pos.kingRookMoved[c];
        rights[c][1] = !pos.kingMoved[c] && !pos.queenRookMoved[c];
    }
    return rights;
}

// The part of the key that is the pieces, from the pieces as sets.
std::uint64_t pieceKeyOf(const PieceSets& pieces) {
    std::uint64_t key = 0;
    for (const Color c : {White, Black}) {
        for (int kind = Pawn; kind <= King; ++kind) {
            const auto& table = keys.piece[makePiece(static_cast<PieceKind>(kind), c)];
            // Clearing the lowest set bit each time visits every piece of the kind once. Xor does
            // not depend on order, which lets makeLineMove keep this value up to date by xoring a
            // piece out of one square and into another.
            for (Bitboard set = pieces.byKind[c][static_cast<std::size_t>(kind)]; set != 0;
                 set &= set - 1) {
                key ^= table[static_cast<std::size_t>(std::countr_zero(set))];
            }
        }
    }
    return key;
}

// The key from the pieces' part and the position's flags.
std::uint64_t keyOf(const Position& pos, std::uint64_t pieceKey) {
    // The flags' part is worked out anew at each call, so make, unmake and the null move need to
    // keep only the pieces' part in step.
    return pieceKey ^ stateKey(pos.board, pos.sideToMove, rightsOf(pos), enPassantFileOf(pos));
}

// ---------------------------------------------------------------------------
// The transposition table.

enum Bound : std::uint8_t { NoBound = 0, UpperBound = 1, LowerBound = 2, ExactBound = 3 };

// One slot of the table. The whole key is kept because many positions share a slot and the index
// uses just the low bits. A fresh slot has NoBound, which passes none of the cutoff tests in
// searchNode.
struct TableEntry {
    std::uint64_t key = 0;
    std::int32_t score = 0;
    std::int16_t depth = 0;
    std::uint8_t bound = NoBound;
    std::uint8_t promotion = NoKind;
    Move move{};
};

// Mate scores are kept relative to the node, so that they read right from any ply.
std::int32_t scoreToTable(std::int32_t score, int ply) {
    // Inside the search a mate score counts plies from the root, in the table from the node. A
    // node at ply 5 that sees mate at ply 9 has strongMateValue - 9 and stores strongMateValue -
    // 4; read back at ply 3 it becomes strongMateValue - 7, again four plies on.
    if (score >= strongMateBound) return score + ply;
    if (score <= -strongMateBound) return score - ply;
    return score;
}
std::int32_t scoreFromTable(std::int32_t score, int ply) {
    if (score >= strongMateBound) return score - ply;
    if (score <= -strongMateBound) return score + ply;
    return score;
}

// ---------------------------------------------------------------------------
// Search constants.

constexpr std::int32_t infinity = strongMateValue + 1;
// The deepest ply a line reaches; the search keeps its own make and unmake
// records, so this is not bound to the program's own search.
constexpr int deepestPly = 100;
// generateAll limits itself by maxMovesPerPly and not by this size. A promotion accepted with one
// place left still writes four moves, so this must be at least maxMovesPerPly + 3.
constexpr int maxMoves = 256;
// How many nodes pass between two questions to the watch. A larger number makes the search slower
// to stop, a smaller one spends more time asking.
constexpr std::uint64_t nodesPerLook = 1024;

// Centipawn values indexed by PieceKind, so the order here must follow that enum. They serve move
// ordering, exchanges and pruning margins, while positions are scored by strongEvaluate. The
// king's value is far above all the others together, so that giving it up never pays in an
// exchange.
constexpr std::array<int, 7> kindValue = {0, 100, 500, 330, 320, 950, 20000};

// What a node saves before its moves are made, and its unmake reads back.
struct NodeSave {
    // The board, sets, key and flags are kept whole and copied back. The piece list (pieceSquare,
    // pieceCaptured, squareIndex) is not saved; unmakeLineMove reverses it by hand with the two
    // indices below.
    Board board{};
    std::array<std::array<std::uint8_t, 9>, 3> pawnsOnFile{};
    CastlingState castling{};
    PieceSets pieces{};
    std::uint64_t pieceKey = 0;
    std::uint8_t kingFile = 0;  // of the side to move
    std::uint8_t kingRow = 0;
    // Unlike the fields above, which saveHere writes once for a node, this and enPassantIndex are
    // written by makeLineMove for each move played.
    std::uint8_t capturedIndex = 0;   // list index of the piece the move took, 0 if none
    std::uint8_t enPassantIndex = 0;  // list index of a pawn taken en passant, 0 if none
    Color side = NoColor;
};

// The pieces as sets and their part of the key, kept by make and unmake, and a
// record per ply.
struct LineState {
    // These hold the same pieces as the working position's board. A change to one without the
    // other breaks move generation, which reads both.
    PieceSets pieces{};
    std::uint64_t pieceKey = 0;
    // Indexed by ply, with the root at 1. A node deeper than deepestPly returns its static score
    // before it saves anything.
    std::array<NodeSave, deepestPly + 2> saves{};
};

// A capture counts as losing when the exchange costs more than this (a bishop
// for a knight does not).
constexpr int losingMargin = 50;

// A generated move with what the ordering has learned about it. scoreMoves sets unsure, and
// pickNext clears it once it has looked at the exchange and may then set losing, so losing means
// nothing before pickNext has chosen the move.
struct ScoredMove {
    StrongMove move;
    bool capture = false;
    bool losing = false;  // a capture that loses material in the exchange
    bool unsure = false;  // a capture whose exchange has not been looked at yet
};

// moves and scores run side by side and must be swapped together. Once pickNext has run for place
// i, places 0 to i are settled and the rest are still unsorted.
struct MoveBuffer {
    std::array<ScoredMove, maxMoves> moves;
    std::array<std::int32_t, maxMoves> scores;  // the ordering's score of each move
    int count = 0;
    int tableIndex = -1;  // where the table's move stands, -1 when it is not there
};

// The promotion pieces in the order they are tried.
constexpr std::array<PieceKind, 4> promotionOrder = {Queen, Knight, Rook, Bishop};

// [color][packed square]: the squares a pawn of that colour takes the square from.
constexpr std::array<std::array<Bitboard, 64>, 3> makePawnTakersFrom() {
    std::array<std::array<Bitboard, 64>, 3> from{};
    for (const Color by : {White, Black}) {
        for (int sq = 0; sq < 64; ++sq) {
            const int file = squareFile(static_cast<PackedSquare>(sq));
            // Looks backwards from the square taken to the pawn that takes. White's pawns move to
            // lower rows, so a White pawn that takes on file 5, row 5 stands on row 6, on file 4
            // or 6.
            const int row = squareRow(static_cast<PackedSquare>(sq)) + (by == White ? 1 : -1);
            if (row < 1 || row > 8) continue;
            Bitboard set = 0;
            if (file > 1) set |= bitOf(file - 1, row);
            if (file < 8) set |= bitOf(file + 1, row);
            from[by][static_cast<std::size_t>(sq)] = set;
        }
    }
    return from;
}
constexpr auto pawnTakersFrom = makePawnTakersFrom();

// [packed square]: the squares along the files and rows, and along the
// diagonals, from the square on an empty board.
constexpr std::array<Bitboard, 64> makeLines(int first, int last) {
    std::array<Bitboard, 64> lines{};
    for (std::size_t sq = 0; sq < 64; ++sq) {
        for (int d = first; d <= last; ++d)
            lines[sq] |= attack_sets_detail::rayReach[sq][static_cast<std::size_t>(d)];
    }
    return lines;
}
// Rays below firstDiagonalRay run along files and rows, the rest up to 7 along diagonals. Both
// tables ignore blockers, so they can rule a slider out but not prove that it attacks.
constexpr auto straightLines = makeLines(0, firstDiagonalRay - 1);
constexpr auto diagonalLines = makeLines(firstDiagonalRay, 7);

// Whether the nearest piece along ray d from the square is one of the sliders.
template <int d>
bool rayHits(PackedSquare sq, Bitboard occupied, Bitboard sliders) {
    const Bitboard ray = attack_sets_detail::rayReach[sq][d];
    // Besides saving work, this return keeps the bit scans below away from an empty set. It relies
    // on every slider also being in occupied, as then at least one blocker is on the ray.
    if ((ray & sliders) == 0) return false;
    const Bitboard blockers = ray & occupied;  // holds the sliders on the ray
    // On a ray that runs up, squares farther away have higher numbers, so the nearest blocker is
    // the lowest bit; on the other rays it is the highest.
    const int nearest = attack_sets_detail::rayRunsUp(d) ? std::countr_zero(blockers)
                                                         : 63 - std::countl_zero(blockers);
    return ((sliders >> nearest) & 1) != 0;
}

// Whether a piece of `by` attacks the square, read from the piece sets. Only the
// rays that hold a slider of the right kind are followed.
bool attackedOnSets(const PieceSets& pieces, PackedSquare sq, Color by) {
    const auto& kinds = pieces.byKind[by];
    // A knight or king attacks in both directions alike, so the squares reached from here are
    // those an attacker would stand on. Pawns do not, hence their own table. The cheap lookups
    // come before the rays.
    if ((knightReach[sq] & kinds[Knight]) != 0) return true;
    if ((kingReach[sq] & kinds[King]) != 0) return true;
    if ((pawnTakersFrom[by][sq] & kinds[Pawn]) != 0) return true;
    const Bitboard occupied = pieces.occupied;
    const Bitboard straight = kinds[Rook] | kinds[Queen];
    if (rayHits<0>(sq, occupied, straight) || rayHits<1>(sq, occupied, straight) ||
        rayHits<2>(sq, occupied, straight) || rayHits<3>(sq, occupied, straight))
        return true;
    const Bitboard diagonal = kinds[Bishop] | kinds[Queen];
    return rayHits<4>(sq, occupied, diagonal) || rayHits<5>(sq, occupied, diagonal) ||
           rayHits<6>(sq, occupied, diagonal) || rayHits<7>(sq, occupied, diagonal);
}

// Every piece of either side that attacks the square, given the occupied squares.
Bitboard attackersOf(const PieceSets& pieces, PackedSquare sq, Bitboard occupied) {
    const auto& w = pieces.byKind[White];
    const auto& b = pieces.byKind[Black];
    const Bitboard queens = w[Queen] | b[Queen];
    Bitboard attackers =
        (knightReach[sq] & (w[Knight] | b[Knight])) | (kingReach[sq] & (w[King] | b[King])) |
        (pawnTakersFrom[White][sq] & w[Pawn]) | (pawnTakersFrom[Black][sq] & b[Pawn]);
    // The sliders' rays are followed only when one stands on their lines.
    const Bitboard straight = (w[Rook] | b[Rook] | queens) & straightLines[sq];
    // The occupied squares come from the caller and may differ from the sets: exchangeValue lifts
    // pieces off so that a slider behind them comes into view. The piece sets themselves do not
    // shrink, so such a caller must mask the result with its own occupied set.
    if (straight != 0) attackers |= rookReach(sq, occupied) & straight;
    const Bitboard diagonal = (w[Bishop] | b[Bishop] | queens) & diagonalLines[sq];
    if (diagonal != 0) attackers |= bishopReach(sq, occupied) & diagonal;
    return attackers;
}

// The squares a knight or a king steps to from each square, in the order the
// program's own generator tries them.
struct StepList {
    std::uint8_t count = 0;
    std::array<PackedSquare, 8> squares{};
};

// Turns a list of steps into ready lists of target squares, dropping those off the board but
// keeping the order. From file 1, row 1 a knight gets two squares: file 3, row 2 by the first step
// and file 2, row 3 by the fifth.
template <std::size_t N>
constexpr std::array<StepList, 64> stepsInOrder(const int (&steps)[N][2]) {
    std::array<StepList, 64> t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = squareFile(static_cast<PackedSquare>(sq));
        const int r = squareRow(static_cast<PackedSquare>(sq));
        StepList& list = t[static_cast<std::size_t>(sq)];
        for (const auto& s : steps) {
            if (onBoard(f + s[0], r + s[1]))
                list.squares[list.count++] = packSquare(f + s[0], r + s[1]);
        }
    }
    return t;
}

// This order and the king's below are part of the search's behaviour: ties in move ordering fall
// back on it, and checkMoves aborts a debug build when it differs from the program's generator.
constexpr int knightStepOrder[8][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                                       {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
constexpr int kingStepOrder[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                     {0, 1},   {1, -1}, {1, 0},  {1, 1}};
constexpr auto knightOrder = stepsInOrder(knightStepOrder);
constexpr auto kingOrder = stepsInOrder(kingStepOrder);

// [from][to]: the ray of from on which to lies, -1 when none does.
constexpr std::array<std::array<std::int8_t, 64>, 64> makeLineThrough() {
    // Two different squares share at most one ray, so no entry is written twice. A square paired
    // with itself, or with one a knight's step away, keeps -1.
    std::array<std::array<std::int8_t, 64>, 64> line{};
    for (std::size_t from = 0; from < 64; ++from) {
        line[from].fill(-1);
        for (int d = 0; d < 8; ++d) {
            for (std::size_t to = 0; to < 64; ++to) {
                if ((attack_sets_detail::rayReach[from][static_cast<std::size_t>(d)] >> to) & 1)
                    line[from][to] = static_cast<std::int8_t>(d);
            }
        }
    }
    return line;
}
constexpr auto lineThrough = makeLineThrough();

// The pieces from the least valuable to the most, as exchanges spend them.
constexpr std::array<PieceKind, 6> cheapestFirst = {Pawn, Knight, Bishop, Rook, Queen, King};

}  // namespace

int strongMateMoves(std::int32_t score) {
    // The root is ply 1, so mating at once scores strongMateValue - 2 and gives (2 + 1) / 2 = 1,
    // and mate in two scores strongMateValue - 4 and gives 2. For the losing side,
    // -strongMateValue + 3 gives -1: one own move is left before the mate.
    if (score >= strongMateBound) return (strongMateValue - score + 1) / 2;
    if (score <= -strongMateBound) return -((strongMateValue + score) / 2);
    return 0;
}

// The key of a position given as a plain board with its flags. enPassantFile is used as it stands,
// so it must be 0 unless a pawn can really take there; otherwise this key and that of the other
// overload differ for the same position.
std::uint64_t strongKey(const ChessPosition& pos) {
    std::uint64_t key = stateKey(pos.board, pos.sideToMove, pos.castling, pos.enPassantFile);
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PieceCode code = pos.board[f][r];
            if (code != Empty) key ^= keys.piece[code][packSquare(f, r)];
        }
    }
    return key;
}

// Goes through the same two functions as the search's own nodes, starting from freshly built sets,
// so the result can be compared with the keys the search works with.
std::uint64_t strongKey(const Position& pos) {
    PieceSets pieces;
    buildPieceSets(pos, pieces);
    return keyOf(pos, pieceKeyOf(pieces));
}

// The whole state of the search. pos, make and lineKeys describe one line and move together. The
// arrays indexed by ply count from 1 at the root and hold deepestPly + 2 places, so that a node at
// deepestPly can still use the place of its child.
struct StrongSearch::Impl {
    // Kept between thinks.
    std::vector<TableEntry> table;
    std::uint64_t tableMask = 0;
    int megabytes = 16;      // the size asked for
    int tableMegabytes = 0;  // the size of the table as it was taken
    // Both evaluation stores hold results that follow from the position alone, so they stay valid
    // from one game to the next.
    EvalCache evalCache;
    StrongPawnTable pawnTable;
    // Rises when a quiet move causes a cutoff and falls when it was tried before the one that did.
    // It stays within 2^22 either way, which keeps quiet moves below the killers and above the
    // captures found to lose.
    std::array<std::array<std::array<std::int32_t, 64>, 64>, 3> history{};  // [color][from][to]

    // One think.
    Position pos;
    // Filled by generateFromList alone, the program's generator that debug builds compare against.
    MoveLists lists;
    LineState make;
    StrongWatch* watch = nullptr;
    std::uint64_t nodes = 0;
    std::uint64_t nextLook = 0;
    // Once set, each node returns 0 as soon as it looks. That 0 is no score: a caller must first
    // take its move back, then check this flag, and drop the value before it reaches the table or
    // the line.
    bool stopped = false;
    int selectiveDepth = 0;
    std::array<MoveBuffer, deepestPly + 2> buffers;
    // Two quiet moves for each ply that caused a cutoff there, the latest first. Sibling nodes
    // share them, so a killer may not exist in the position at hand; it counts only when the
    // generator also produces it.
    std::array<std::array<StrongMove, 2>, deepestPly + 2> killers{};
    // Row p holds the best line from ply p on, in columns p to pvLength[p] - 1. A pvLength[p]
    // equal to p means that there is no line.
    std::array<std::array<StrongMove, deepestPly + 2>, deepestPly + 2> pv{};
    std::array<int, deepestPly + 2> pvLength{};
    // The keys of the game's positions and of the line searched; the half-move
    // clock at each ply.
    std::vector<std::uint64_t> lineKeys;
    // Where the root's key stands in lineKeys. Earlier places hold the game's positions, and the
    // node at ply p uses rootIndex + p - 1.
    std::size_t rootIndex = 0;
    std::array<int, deepestPly + 2> halfmoves{};
    std::array<std::array<int, maxMoves>, 64> reductions{};

    Impl() {
        // Starts at 1 because log(0) has no value; row and column 0 stay 0. At depth 6 the tenth
        // move gets 0.5 + 1.79 * 2.30 / 2.2, about 2.4, and so a reduction of 2 plies.
        for (int d = 1; d < 64; ++d) {
            for (int m = 1; m < maxMoves; ++m) {
                reductions[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)] =
                    static_cast<int>(0.5 + std::log(d) * std::log(m) / 2.2);
            }
        }
    }

    void allocate() {
        // Finds the largest power of two that fits, so that a mask can replace a division in
        // entryFor. With entries of 24 bytes, say, 16 MB has room for 699050 of them and 524288
        // are taken. The old contents are lost.
        const std::uint64_t bytes = static_cast<std::uint64_t>(megabytes) << 20;
        std::uint64_t entries = 1;
        while (entries * 2 * sizeof(TableEntry) <= bytes) entries *= 2;
        table.assign(entries, TableEntry{});
        tableMask = entries - 1;
        tableMegabytes = megabytes;
    }

    // Forgets what was learned by searching, the table and the history, and leaves the evaluation
    // stores alone. The table keeps its size, and an empty one stays empty until the next think.
    void clear() {
        std::fill(table.begin(), table.end(), TableEntry{});
        for (auto& side : history) {
            for (auto& from : side) from.fill(0);
        }
    }

    // Needs a table that allocate has already taken. Positions with the same low key bits get the
    // same slot, so a caller must compare the stored key before it uses the contents.
    TableEntry& entryFor(std::uint64_t key) { return table[key & tableMask]; }

    // ------------------------------------------------------------------
    // Evaluation.

    // The static score for the side to move, from the strong style's own
    // evaluation; a position met before takes it from the store. That evaluation
    // reads the pieces and the side to move alone, so the key holds nothing else.
    std::int32_t evaluateHere() {
        const PieceSets& pieces = make.pieces;
        EvalKey key;
        // The pieces and the side to move form the whole key, so positions that differ only in
        // castling, en passant or move clock share one score. If the evaluation ever reads one of
        // those, it must enter here too.
        key.codeBits = boardCodeBits(pieces);
        key.state = pos.sideToMove == White ? 1 : 0;
        EvalCache::Entry& slot = evalCache.slotFor(key);
        if (slot.holds(key) && !slot.inCheck()) return slot.score;
        const std::int32_t score = strongEvaluate(pieces, pos.sideToMove, &pawnTable);
        EvalCache::keep(slot, key, false, score);
        return score;
    }

    // ------------------------------------------------------------------
    // Moves.

    bool isCapture(const Move& m) const {
        if (pos.board[m.toFile][m.toRow] != Empty) return true;
        // En passant is the one capture that lands on an empty square, told by a pawn changing its
        // file. This reads the board, so it must be asked before the move is made.
        return pieceKind(pos.board[m.fromFile][m.fromRow]) == Pawn && m.fromFile != m.toFile;
    }

    // Generates the side to move's moves into the ply's buffer from the piece
    // sets, each promotion as its four pieces. In check only the legal moves are
    // kept (the capture search has its own generateCaptures). The moves
    // come in the order of the program's own generator (the piece list, then each
    // piece's steps and rays), which the move ordering breaks its ties by, and its
    // list's length holds them as it holds its own.
    void generate(int ply, bool inCheck) {
        // Out of check the moves are not tested for leaving the king attacked; play finds that out
        // when it makes them. As a template argument, inCheck lets those tests drop out of the
        // common case altogether.
        inCheck ? generateAll<true>(ply) : generateAll<false>(ply);
#ifndef NDEBUG
        checkMoves(ply, inCheck);
#endif
    }

    template <bool inCheck>
    void generateAll(int ply) {
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        buf.count = 0;
        const Color me = pos.sideToMove;
        const Color opp = otherColor(me);
        const PieceSets& pieces = make.pieces;
        const Bitboard own = pieces.byColor[me];
        const Bitboard enemies = pieces.byColor[opp];
        const Bitboard occupied = pieces.occupied;
        const PackedSquare kingSquare = packSquare(pos.kingFile[me], pos.kingRow[me]);
        // A side without a king on the board has nothing to protect, so its moves go in untested.
        const bool testEach = inCheck && onBoard(pos.kingFile[me], pos.kingRow[me]);
        // In check, a move of a piece other than the king must take the one
        // checker or step between it and the king; in double check none can.
        Bitboard evasions = ~Bitboard{0};
        if (testEach) {
            const Bitboard checkers = attackersOf(pieces, kingSquare, occupied) & enemies;
            // More than one bit means double check. No single move can take or block both
            // checkers, so the set becomes empty and only addKing, which does not read it, can
            // still add moves.
            if ((checkers & (checkers - 1)) != 0) {
                evasions = 0;
            } else if (checkers != 0) {
                const auto checker = static_cast<PackedSquare>(std::countr_zero(checkers));
                evasions = checkers;
                const int d = lineThrough[kingSquare][checker];
                if (d >= 0) {
                    const auto ray = static_cast<std::size_t>(d);
                    // The squares between are the king's ray less everything from the checker on.
                    // With the king on file 5, row 8 and a rook on file 5, row 4, rows 7, 6 and 5
                    // remain, and row 4 is already in as the checker itself. A knight lies on no
                    // ray, so it can only be taken.
                    evasions |= attack_sets_detail::rayReach[kingSquare][ray] &
                                ~attack_sets_detail::rayReach[checker][ray] & ~checkers;
                }
            }
        }
        // The program's list holds maxMovesPerPly entries, a promotion taking four.
        int listed = 0;
        // A pawn's move.
        const auto addPawn = [&](PackedSquare from, PackedSquare to, bool capture, bool promotes,
                                 bool enPassant) {
            if (listed >= maxMovesPerPly) return;
            if (testEach) {
                // En passant skips this test because the pawn it takes does not stand on the
                // square it lands on, so taking a checking pawn would look useless here.
                // leavesKingAttacked decides it with the victim removed.
                if (!enPassant && (evasions & bitOf(to)) == 0) return;
                if (leavesKingAttacked(from, to, kingSquare, enPassant, me)) return;
            }
            const Move m = moveOf(from, to);
            if (promotes) {
                // Counted as four to keep in step with the program's own list. With one place left
                // the count stops at maxMovesPerPly and nothing more is accepted, although all
                // four pieces are still written.
                listed = std::min(listed + 4, maxMovesPerPly);
                for (const PieceKind kind : promotionOrder) {
                    buf.moves[static_cast<std::size_t>(buf.count++)] =
                        ScoredMove{StrongMove{m, kind}, capture};
                }
                return;
            }
            ++listed;
            buf.moves[static_cast<std::size_t>(buf.count++)] =
                ScoredMove{StrongMove{m, NoKind}, capture};
        };
        // A move of the king, which takes its square along.
        const auto addKing = [&](PackedSquare from, PackedSquare to) {
            if (listed >= maxMovesPerPly) return;
            // The king's target is passed as the king's square. As leavesKingAttacked also empties
            // the square it left, the king cannot hide from a rook by stepping straight back along
            // the rook's line.
            if (testEach && leavesKingAttacked(from, to, to, false, me)) return;
            ++listed;
            const bool capture = (enemies & bitOf(to)) != 0;
            buf.moves[static_cast<std::size_t>(buf.count++)] =
                ScoredMove{StrongMove{moveOf(from, to), NoKind}, capture};
        };
        // A move of a piece other than a pawn or the king.
        const auto addPiece = [&](PackedSquare from, PackedSquare to)
            __attribute__((always_inline)) {
            if (listed >= maxMovesPerPly) return;
            // Stopping the check is not enough: the piece may be pinned on another line, which the
            // second test finds. The cheap set test comes first to spare most of those calls.
            if (testEach && ((evasions & bitOf(to)) == 0 ||
                             leavesKingAttacked(from, to, kingSquare, false, me)))
                return;
            ++listed;
            const bool capture = (enemies & bitOf(to)) != 0;
            buf.moves[static_cast<std::size_t>(buf.count++)] =
                ScoredMove{StrongMove{moveOf(from, to), NoKind}, capture};
        };
        const auto step = [&](PackedSquare from, const StepList& list) {
            for (int i = 0; i < list.count; ++i) {
                const PackedSquare to = list.squares[static_cast<std::size_t>(i)];
                if ((own & bitOf(to)) == 0) addPiece(from, to);
            }
        };
        const auto straight = [&](PackedSquare from) {
            rayMoves<0>(from, occupied, own, addPiece);
            rayMoves<1>(from, occupied, own, addPiece);
            rayMoves<2>(from, occupied, own, addPiece);
            rayMoves<3>(from, occupied, own, addPiece);
        };
        const auto diagonal = [&](PackedSquare from) {
            rayMoves<4>(from, occupied, own, addPiece);
            rayMoves<5>(from, occupied, own, addPiece);
            rayMoves<6>(from, occupied, own, addPiece);
            rayMoves<7>(from, occupied, own, addPiece);
        };

        // White's pawns move towards row 1.
        const int forward = me == White ? -1 : 1;
        const int start = me == White ? 7 : 2;
        const int lastRow = me == White ? 1 : 8;
        // A pawn takes en passant from the row on which the enemy's two-row push ends. Black's
        // push goes from row 2 to row 4, so White's pawn must stand on row 4, and it lands on row
        // 3.
        const int enPassantRow = me == White ? 4 : 5;
        // The piece list holds White's pieces first and Black's after them up to pieceCount,
        // counting from 1, since index 0 means no piece.
        const int first = me == White ? pos.firstWhiteIndex : pos.firstBlackIndex;
        const int last = me == White ? pos.firstBlackIndex - 1 : pos.pieceCount;
        for (int i = first; i <= last && listed < maxMovesPerPly; ++i) {
            // A captured piece keeps its place in the list and is merely marked, so unmakeLineMove
            // can bring it back without moving the others.
            if (pos.pieceCaptured[static_cast<std::size_t>(i)]) continue;
            const PackedSquare from = pos.pieceSquare[static_cast<std::size_t>(i)];
            const int f = squareFile(from);
            const int r = squareRow(from);
            // The kind is read from the board because a promoted pawn keeps its list entry while
            // the board already shows the new piece.
            const PieceCode code = pos.board[f][r];
            if (pieceColor(code) != me) continue;
            switch (pieceKind(code)) {
                case Pawn: {
                    const int ahead = r + forward;
                    if (ahead < 1 || ahead > 8) break;
                    const bool promotes = ahead == lastRow;
                    const PackedSquare front = packSquare(f, ahead);
                    if ((occupied & bitOf(front)) == 0) {
                        addPawn(from, front, false, promotes, false);
                        // Reached only when the square in front is empty, so a pawn cannot jump
                        // over a piece.
                        if (r == start && (occupied & bitOf(f, ahead + forward)) == 0)
                            addPawn(from, packSquare(f, ahead + forward), false, false, false);
                    }
                    if (f < 8 && (enemies & bitOf(f + 1, ahead)) != 0)
                        addPawn(from, packSquare(f + 1, ahead), true, promotes, false);
                    if (f > 1 && (enemies & bitOf(f - 1, ahead)) != 0)
                        addPawn(from, packSquare(f - 1, ahead), true, promotes, false);
                    // makeLineMove clears a side's flags whenever that side moves, so a flag found
                    // here comes from the enemy's last move. The landing square must be empty,
                    // which also keeps the same step from being added twice as an ordinary
                    // capture.
                    if (r == enPassantRow) {
                        if (f < 8 && (occupied & bitOf(f + 1, ahead)) == 0 &&
                            pos.doublePushed[opp][static_cast<std::size_t>(f + 1)])
                            addPawn(from, packSquare(f + 1, ahead), true, false, true);
                        if (f > 1 && (occupied & bitOf(f - 1, ahead)) == 0 &&
                            pos.doublePushed[opp][static_cast<std::size_t>(f - 1)])
                            addPawn(from, packSquare(f - 1, ahead), true, false, true);
                    }
                    break;
                }
                case Rook:
                    straight(from);
                    break;
                case Bishop:
                    diagonal(from);
                    break;
                case Knight:
                    step(from, knightOrder[from]);
                    break;
                case Queen:
                    straight(from);
                    diagonal(from);
                    break;
                case King: {
                    const StepList& list = kingOrder[from];
                    for (int k = 0; k < list.count; ++k) {
                        const PackedSquare to = list.squares[static_cast<std::size_t>(k)];
                        if ((own & bitOf(to)) == 0) addKing(from, to);
                    }
                    // Castling out of check is not allowed. Past this point the king's own square
                    // is known to be free of attack, so only the squares it crosses and lands on
                    // are left to test.
                    if (inCheck) break;
                    const int h = homeRow(me);
                    if (pos.kingMoved[me] || f != 5 || r != h) break;
                    const Bitboard rooks = pieces.byKind[me][Rook];
                    const auto attacked = [&](int file) {
                        return attackedOnSets(pieces, packSquare(file, h), opp);
                    };
                    // The flag alone does not show that a rook is there, so the rook set is asked
                    // as well. The attack tests come last because they cost the most.
                    if (!pos.kingRookMoved[me] && (rooks & bitOf(8, h)) != 0 &&
                        (occupied & (bitOf(6, h) | bitOf(7, h))) == 0 && !attacked(6) &&
                        !attacked(7)) {
                        // Only the king's step is listed. makeLineMove recognises castling by the
                        // king crossing two files and brings the rook along.
                        addKing(from, packSquare(7, h));
                    }
                    // Queen side: the knight's square must be free of attacks too.
                    if (!pos.queenRookMoved[me] && (rooks & bitOf(1, h)) != 0 &&
                        (occupied & (bitOf(2, h) | bitOf(3, h) | bitOf(4, h))) == 0 &&
                        !attacked(2) && !attacked(3) && !attacked(4)) {
                        addKing(from, packSquare(3, h));
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    // A packed square holds file - 1 in its low three bits and row - 1 above them: 60 gives 60 & 7
    // = 4, so file 5, and 60 >> 3 = 7, so row 8.
    static constexpr Move moveOf(PackedSquare from, PackedSquare to) {
        return Move{
            static_cast<std::uint8_t>((from & 7) + 1), static_cast<std::uint8_t>((from >> 3) + 1),
            static_cast<std::uint8_t>((to & 7) + 1), static_cast<std::uint8_t>((to >> 3) + 1)};
    }

    // The moves along ray d of a piece on from, nearest first.
    template <int d, typename Add>
    static void rayMoves(PackedSquare from, Bitboard occupied, Bitboard own, const Add& add) {
        // The attacks end with the first piece met, whatever its colour, so a piece of one's own
        // is masked out and an enemy stays as a capture.
        Bitboard reach = attack_sets_detail::rayAttacks<d>(from, occupied) & ~own;
        while (reach != 0) {
            int at = 0;
            if constexpr (attack_sets_detail::rayRunsUp(d)) {
                // Takes the nearest square first: the lowest bit on a ray that runs up, the
                // highest on the others. A plain lowest-bit loop would reverse half of the rays
                // and with them the order that ties depend on.
                at = std::countr_zero(reach);
            } else {
                at = 63 - std::countl_zero(reach);
            }
            reach ^= Bitboard{1} << at;
            add(from, static_cast<PackedSquare>(at));
        }
    }

    // Whether the side's move from `from` to `to` leaves its king (then on
    // `king`) attacked, read from the sets without making the move.
    bool leavesKingAttacked(PackedSquare from, PackedSquare to, PackedSquare king, bool enPassant,
                            Color side) const {
        const PieceSets& pieces = make.pieces;
        const auto& e = pieces.byKind[otherColor(side)];
        // The board as it will be after the move. king must be where the king stands then, so a
        // king's move passes its target and any other move the present square.
        Bitboard occupied = (pieces.occupied & ~bitOf(from)) | bitOf(to);
        // The sets still hold a piece that the move takes, so it is masked out here; otherwise
        // taking the checker would not end the check.
        Bitboard left = ~bitOf(to);  // the enemy pieces still on the board
        if (enPassant) {
            // The victim stands on the file of the target and the row of the start. Two pawns then
            // leave that row at once, which can open it to a rook or queen, and this is why both
            // squares are emptied before the rays are read.
            const Bitboard victim = bitOf(squareFile(to), squareRow(from));
            occupied &= ~victim;
            left &= ~victim;
        }
        Bitboard attackers = (knightReach[king] & e[Knight]) | (kingReach[king] & e[King]) |
                             (pawnTakersFrom[otherColor(side)][king] & e[Pawn]);
        const Bitboard straight = (e[Rook] | e[Queen]) & left & straightLines[king];
        if (straight != 0) attackers |= rookReach(king, occupied) & straight;
        const Bitboard diagonal = (e[Bishop] | e[Queen]) & left & diagonalLines[king];
        if (diagonal != 0) attackers |= bishopReach(king, occupied) & diagonal;
        return (attackers & left) != 0;
    }

#ifndef NDEBUG
    // The moves read from the sets are those of the program's generator, in its
    // order.
    void checkMoves(int ply, bool inCheck) {
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        // generateFromList writes into the same buffer, so the moves under test are copied first
        // and put back at the end. Order counts in this comparison.
        const MoveBuffer fromSets = buf;
        generateFromList(ply, inCheck, false);
        bool same = buf.count == fromSets.count;
        for (int i = 0; same && i < buf.count; ++i) {
            const auto& a = buf.moves[static_cast<std::size_t>(i)];
            const auto& b = fromSets.moves[static_cast<std::size_t>(i)];
            same = a.move == b.move && a.capture == b.capture;
        }
        if (!same) {
            std::fprintf(stderr, "strong search: moves from the sets differ (%d, %d)\n",
                         fromSets.count, buf.count);
            std::abort();
        }
        buf = fromSets;
    }

    // The moves as the program's own generator lists them.
    void generateFromList(int ply, bool inCheck, bool capturesOnly) {
        generateMoves(pos, lists, 0, maxPly, inCheck);
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        buf.count = 0;
        const auto& list = lists.moveList[0];
        const int n = lists.moveCount[0];
        // The generator's list counts from 1 and holds a promotion as equal copies next to each
        // other. One copy is enough here, as the loop below adds the four pieces itself.
        for (int i = 1; i <= n; ++i) {
            const Move m = list[i];
            if (i > 1 && list[i - 1] == m) continue;  // the other copies of a promotion
            const PieceCode piece = pos.board[m.fromFile][m.fromRow];
            const bool capture = isCapture(m);
            if (isPromotion(piece, m.toRow)) {
                for (const PieceKind kind : promotionOrder) {
                    if (capturesOnly && kind != Queen) continue;
                    if (buf.count < maxMoves) {
                        buf.moves[static_cast<std::size_t>(buf.count++)] =
                            ScoredMove{StrongMove{m, kind}, capture};
                    }
                }
                continue;
            }
            if (capturesOnly && !capture) continue;
            if (buf.count < maxMoves) {
                buf.moves[static_cast<std::size_t>(buf.count++)] =
                    ScoredMove{StrongMove{m, NoKind}, capture};
            }
        }
    }
#endif

    // The captures (en passant included) and queen promotions of the side to
    // move, not in check, read from the piece sets.
    void generateCaptures(int ply) {
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        buf.count = 0;
        const Color me = pos.sideToMove;
        const Color opp = otherColor(me);
        const PieceSets& pieces = make.pieces;
        const Bitboard enemies = pieces.byColor[opp];
        const auto add = [&](int ff, int fr, int tf, int tr, PieceKind promotion, bool capture) {
            if (buf.count < maxMoves) {
                buf.moves[static_cast<std::size_t>(buf.count++)] =
                    ScoredMove{StrongMove{makeMove(ff, fr, tf, tr), promotion}, capture};
            }
        };
        // White's pawns move towards row 1.
        const int forward = me == White ? -1 : 1;
        const int lastRow = me == White ? 1 : 8;
        const int enPassantRow = me == White ? 4 : 5;
        const PieceCode enemyPawn = makePiece(Pawn, opp);
        // Pieces are visited by kind and square and not by the piece list, so the order differs
        // from that of generate. The moves are not tested for the king's safety; play does that.
        for (Bitboard set = pieces.byKind[me][Pawn]; set != 0; set &= set - 1) {
            const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
            const int f = squareFile(sq);
            const int r = squareRow(sq);
            const int ahead = r + forward;
            if (ahead < 1 || ahead > 8) continue;
            // Only the queen is tried, to keep the capture search small; searchNode tries all four
            // pieces.
            const PieceKind promotion = ahead == lastRow ? Queen : NoKind;
            for (const int tf : {f - 1, f + 1}) {
                if (tf < 1 || tf > 8) continue;
                if ((enemies & bitOf(tf, ahead)) != 0) {
                    // The pawn beside must still stand there and the square behind it be empty.
                    // Being an else branch, this cannot add a capture that the enemy set has
                    // already given.
                    add(f, r, tf, ahead, promotion, true);
                } else if (r == enPassantRow && pos.doublePushed[opp][tf] &&
                           pos.board[tf][r] == enemyPawn && pos.board[tf][ahead] == Empty) {
                    add(f, r, tf, ahead, NoKind, true);
                }
            }
            // Not a capture, but it changes the material as much as one, so the capture search
            // must see it.
            if (promotion != NoKind && pos.board[f][ahead] == Empty)
                add(f, r, f, ahead, promotion, false);
        }
        // The other pieces, a kind at a time.
        const auto takes = [&](Bitboard set, auto reachOf) __attribute__((always_inline)) {
            // set is a copy, so clearing its bits leaves the piece sets untouched. Masking with
            // the enemies drops the quiet moves and one's own pieces in a single step.
            for (; set != 0; set &= set - 1) {
                const auto from = static_cast<PackedSquare>(std::countr_zero(set));
                for (Bitboard targets = reachOf(from) & enemies; targets != 0;
                     targets &= targets - 1) {
                    const auto to = static_cast<PackedSquare>(std::countr_zero(targets));
                    if (buf.count < maxMoves) {
                        buf.moves[static_cast<std::size_t>(buf.count++)] =
                            ScoredMove{StrongMove{moveOf(from, to), NoKind}, true};
                    }
                }
            }
        };
        const Bitboard occupied = pieces.occupied;
        const auto& mine = pieces.byKind[me];
        takes(mine[Knight], [](PackedSquare from) { return knightReach[from]; });
        takes(mine[Bishop], [occupied](PackedSquare from) { return bishopReach(from, occupied); });
        takes(mine[Rook], [occupied](PackedSquare from) { return rookReach(from, occupied); });
        takes(mine[Queen], [occupied](PackedSquare from) {
            return bishopReach(from, occupied) | rookReach(from, occupied);
        });
        takes(mine[King], [](PackedSquare from) { return kingReach[from]; });
    }

#ifndef NDEBUG
    // The captures read from the sets are those of the generator.
    void checkCaptures(int ply) {
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        std::vector<StrongMove> fromSets;
        for (int i = 0; i < buf.count; ++i)
            fromSets.push_back(buf.moves[static_cast<std::size_t>(i)].move);
        generateFromList(ply, false, true);
        std::vector<StrongMove> fromGenerator;
        for (int i = 0; i < buf.count; ++i)
            fromGenerator.push_back(buf.moves[static_cast<std::size_t>(i)].move);
        // generateCaptures lists its moves in an order of its own, so both lists are sorted before
        // they are compared; only their contents must agree.
        const auto order = [](const StrongMove& a, const StrongMove& b) {
            return std::tie(a.move.fromFile, a.move.fromRow, a.move.toFile, a.move.toRow,
                            a.promotion) < std::tie(b.move.fromFile, b.move.fromRow, b.move.toFile,
                                                    b.move.toRow, b.promotion);
        };
        std::sort(fromSets.begin(), fromSets.end(), order);
        std::sort(fromGenerator.begin(), fromGenerator.end(), order);
        if (fromSets != fromGenerator) {
            std::fprintf(stderr, "strong search: captures from the sets differ (%zu, %zu)\n",
                         fromSets.size(), fromGenerator.size());
            std::abort();
        }
        // The comparison has overwritten the buffer with the other generator's list, so the
        // captures are made once more.
        generateCaptures(ply);
    }
#endif

    // Gives each move a score in separate bands: the table's move at 2^30, captures and queen
    // promotions from 2^26, killers at about 2^25, other quiet moves by history within 2^22 of
    // zero, and lesser promotions near -2^20. A band must stay clear of its neighbours when a
    // bonus or limit is changed.
    void scoreMoves(int ply, const StrongMove& tableMove) {
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        const Color me = pos.sideToMove;
        const auto& killer = killers[static_cast<std::size_t>(ply)];
        buf.tableIndex = -1;
        for (int i = 0; i < buf.count; ++i) {
            ScoredMove& sm = buf.moves[static_cast<std::size_t>(i)];
            const Move& m = sm.move.move;
            std::int32_t s = 0;
            if (sm.move == tableMove) {
                s = 1 << 30;
                buf.tableIndex = i;
            } else if (sm.move.promotion != NoKind) {
                // A queen promotion gets 950 above the base and even a captured pawn about 1600,
                // so plain captures are tried first.
                s = sm.move.promotion == Queen ? (1 << 26) + kindValue[Queen]
                                               : -(1 << 20) + kindValue[sm.move.promotion];
            } else if (sm.capture) {
                const PieceCode victim = pos.board[m.toFile][m.toRow];
                const int victimValue =
                    victim == Empty ? kindValue[Pawn] : kindValue[pieceKind(victim)];
                const int attacker = pieceKind(pos.board[m.fromFile][m.fromRow]);
                // The victim decides. The two closest values, 320 and 330, lie 160 apart once
                // multiplied, while the attacker's kind number is at most 6 and only breaks ties.
                s = (1 << 26) + victimValue * 16 - attacker;
                // A losing capture comes after the quiet moves: pickNext looks at
                // the exchange when the capture comes up.
                sm.unsure = mayLose(sm.move);
            } else if (sm.move == killer[0]) {
                s = (1 << 25);
            } else if (sm.move == killer[1]) {
                s = (1 << 25) - 1;
            } else {
                s = history[me][packSquare(m.fromFile, m.fromRow)][packSquare(m.toFile, m.toRow)];
            }
            buf.scores[static_cast<std::size_t>(i)] = s;
        }
    }

    // What the move wins (or, below 0, loses) when both sides go on taking on its
    // to-square, each with its least valuable piece, and may stop when they like.
    int exchangeValue(const StrongMove& sm) const {
        const Move& m = sm.move;
        const PackedSquare from = packSquare(m.fromFile, m.fromRow);
        const PackedSquare to = packSquare(m.toFile, m.toRow);
        const PieceCode piece = pos.board[m.fromFile][m.fromRow];
        const PieceCode target = pos.board[m.toFile][m.toRow];
        const PieceSets& pieces = make.pieces;
        // The moving piece is lifted first, so that a slider standing behind it can join in from
        // the start.
        Bitboard occupied = pieces.occupied ^ bitOf(from);
        std::array<int, 40> gain{};
        gain[0] = target == Empty ? 0 : kindValue[pieceKind(target)];
        int onSquare = kindValue[pieceKind(piece)];
        // In an en-passant capture the target square is empty and the pawn taken stands beside it.
        // It is lifted as well, since it may have covered a line to the square.
        if (pieceKind(piece) == Pawn && m.fromFile != m.toFile && target == Empty) {
            gain[0] = kindValue[Pawn];
            occupied ^= bitOf(m.toFile, m.fromRow);
        }
        if (sm.promotion != NoKind) {
            // A promotion adds the new piece and gives up the pawn, 950 - 100 = 850 for a queen,
            // and it is then the new piece that can be taken back.
            gain[0] += kindValue[sm.promotion] - kindValue[Pawn];
            onSquare = kindValue[sm.promotion];
        }
        // The sets still contain the pieces already lifted, so masking with occupied keeps a piece
        // from taking twice.
        Bitboard attackers = attackersOf(pieces, to, occupied) & occupied;
        Color side = otherColor(pieceColor(piece));
        int d = 0;
        for (;;) {
            const Bitboard mine = attackers & pieces.byColor[side];
            if (mine == 0) break;
            PieceKind kind = King;
            Bitboard set = 0;
            for (const PieceKind k : cheapestFirst) {
                set = mine & pieces.byKind[side][k];
                if (set != 0) {
                    kind = k;
                    break;
                }
            }
            ++d;
            gain[static_cast<std::size_t>(d)] = onSquare - gain[static_cast<std::size_t>(d - 1)];
            if (std::max(-gain[static_cast<std::size_t>(d - 1)],
                         gain[static_cast<std::size_t>(d)]) < 0 ||
                d == static_cast<int>(gain.size()) - 1)
                break;
            onSquare = kindValue[kind];
            // Lifts one piece, the lowest bit of the set. The attackers are then read again
            // because a slider behind that piece may now reach the square.
            occupied ^= set & (~set + 1);
            attackers = attackersOf(pieces, to, occupied) & occupied;
            side = otherColor(side);
        }
        while (--d > 0) {
            gain[static_cast<std::size_t>(d - 1)] = -std::max(
                -gain[static_cast<std::size_t>(d - 1)], gain[static_cast<std::size_t>(d)]);
        }
        return gain[0];
    }

    // Whether a capture may lose material: only a piece worth more than its
    // victim can lose in the exchange.
    bool mayLose(const StrongMove& sm) const {
        const Move& m = sm.move;
        if (sm.promotion != NoKind) return false;
        const PieceCode target = pos.board[m.toFile][m.toRow];
        const int victim = target == Empty ? kindValue[Pawn] : kindValue[pieceKind(target)];
        // With the margin a bishop taking a knight, 330 against 320, passes without a look at the
        // exchange, while a rook taking a bishop, 500 against 380, needs one. The king's high
        // value always asks for it.
        return kindValue[pieceKind(pos.board[m.fromFile][m.fromRow])] > victim + losingMargin;
    }

    // Brings the best-scored of moves i..count to place i. A capture whose
    // exchange is still unsure is looked at when it comes out best: if it loses,
    // it drops to its place after the quiet moves and the choice is made again.
    // Its score can only fall, so the choice is the one that scoring every
    // exchange first would give.
    void pickNext(MoveBuffer& buf, int i) const {
        const auto swapWith = [&buf, i](int other) {
            std::swap(buf.moves[static_cast<std::size_t>(i)],
                      buf.moves[static_cast<std::size_t>(other)]);
            std::swap(buf.scores[static_cast<std::size_t>(i)],
                      buf.scores[static_cast<std::size_t>(other)]);
        };
        // The table's move scores above every other.
        if (i == 0 && buf.tableIndex >= 0) {
            // Bringing the table's move forward without a scan saves the whole sort at nodes that
            // it cuts off at once.
            if (buf.tableIndex > 0) swapWith(buf.tableIndex);
            return;
        }
        for (;;) {
            int best = i;
            std::int32_t top = buf.scores[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < buf.count; ++j) {
                const std::int32_t s = buf.scores[static_cast<std::size_t>(j)];
                // A strict comparison lets the earlier of two equal moves win, so the generator's
                // order settles ties.
                if (s > top) {
                    top = s;
                    best = j;
                }
            }
            ScoredMove& chosen = buf.moves[static_cast<std::size_t>(best)];
            if (chosen.unsure) {
                chosen.unsure = false;
                // Reads the node's own board, so pickNext may be called only while no move of the
                // node is on the board.
                if (exchangeValue(chosen.move) < -losingMargin) {
                    chosen.losing = true;
                    // Takes away the capture base of 2^26 and a further 2^24. What is left lies
                    // near -2^24, below the lowest history score of -2^22. The loop then chooses
                    // again, and as unsure is cleared a move is looked at once at most.
                    buf.scores[static_cast<std::size_t>(best)] += -(1 << 24) - (1 << 26);
                    continue;
                }
            }
            if (best != i) swapWith(best);
            return;
        }
    }

    // Saves what the moves of the node at ply change.
    void saveHere(int ply) {
        // One record serves all moves of the node. It must be written after any inner search at
        // the same ply, which uses the same slot, and before the first call of play.
        NodeSave& s = make.saves[static_cast<std::size_t>(ply)];
        const Color me = pos.sideToMove;
        s.board = pos.board;
        s.pawnsOnFile = pos.pawnsOnFile;
        s.castling = pos.castlingState();
        s.pieces = make.pieces;
        s.pieceKey = make.pieceKey;
        s.kingFile = pos.kingFile[me];
        s.kingRow = pos.kingRow[me];
        s.side = me;
    }

    // Plays the move on the board, the piece list, the sets and the key, and hands
    // the move to the other side. The node at ply has saved itself.
    void makeLineMove(int ply, const StrongMove& sm) {
        NodeSave& s = make.saves[static_cast<std::size_t>(ply)];
        const Move& m = sm.move;
        const int ff = m.fromFile;
        const int fr = m.fromRow;
        const int tf = m.toFile;
        const int tr = m.toRow;
        const PackedSquare fromSq = packSquare(ff, fr);
        const PackedSquare toSq = packSquare(tf, tr);
        const PieceCode piece = pos.board[ff][fr];
        const PieceCode target = pos.board[tf][tr];
        const Color me = pieceColor(piece);
        const Color opp = otherColor(me);
        const PieceKind kind = pieceKind(piece);
        PieceSets& sets = make.pieces;
        // The mover leaves the key here and comes back at the end as the piece that lands, which
        // for a promotion is another one.
        std::uint64_t key = make.pieceKey ^ keys.piece[piece][fromSq];

        if (target != Empty) {
            // The captured piece must leave the sets before the mover arrives on the same square.
            removePiece(sets, opp, pieceKind(target), toSq);
            key ^= keys.piece[target][toSq];
            if (pieceKind(target) == Pawn) --pos.pawnsOnFile[opp][tf];
        }
        // Read before the mover's index overwrites the square below; 0 means that nothing stood
        // there.
        s.capturedIndex = pos.squareIndex[toSq];
        s.enPassantIndex = 0;
        const std::uint8_t moverIndex = pos.squareIndex[fromSq];
        pos.pieceSquare[moverIndex] = toSq;
        if (s.capturedIndex != 0) pos.pieceCaptured[s.capturedIndex] = true;
        pos.squareIndex[toSq] = moverIndex;
        pos.squareIndex[fromSq] = 0;
        pos.sideToMove = opp;
        // The mover's earlier two-row pushes can no longer be taken en passant.
        pos.doublePushed[me].fill(false);

        if (kind == Pawn && target != Empty) {
            // A capturing pawn changes files, so both counts move. En passant has an empty target
            // and does the same in its own branch.
            --pos.pawnsOnFile[me][ff];
            ++pos.pawnsOnFile[me][tf];
        }
        // A king moving more than one file is castling. Landing on file 7 brings the rook from 8
        // to 6, landing on file 3 from 1 to 4. The rook's list entry, set, key and board squares
        // must all follow.
        if (kind == King && std::abs(tf - ff) > 1) {
            const int rookFrom = tf == 7 ? 8 : 1;
            const int rookTo = tf == 7 ? 6 : 4;
            const PackedSquare rf = packSquare(rookFrom, fr);
            const PackedSquare rt = packSquare(rookTo, fr);
            const std::uint8_t rookIndex = pos.squareIndex[rf];
            pos.pieceSquare[rookIndex] = rt;
            pos.squareIndex[rt] = rookIndex;
            pos.squareIndex[rf] = 0;
            movePiece(sets, me, Rook, Rook, rf, rt);
            const PieceCode rook = makePiece(Rook, me);
            key ^= keys.piece[rook][rf] ^ keys.piece[rook][rt];
            pos.board[rookTo][fr] = rook;
            pos.board[rookFrom][fr] = Empty;
            pos.hasCastled[me] = true;
            pos.kingMoved[me] = true;
            pos.kingFile[me] = static_cast<std::uint8_t>(tf);
            pos.kingRow[me] = static_cast<std::uint8_t>(tr);
        } else if (kind == Pawn && tf != ff && target == Empty) {
            const PackedSquare victimSq = packSquare(tf, fr);
            const std::uint8_t victim = pos.squareIndex[victimSq];
            if (victim != 0) {
                pos.pieceCaptured[victim] = true;
                removePiece(sets, opp, Pawn, victimSq);
                key ^= keys.piece[makePiece(Pawn, opp)][victimSq];
            }
            // Kept apart from capturedIndex because this pawn returns to a different square from
            // the one the move landed on.
            s.enPassantIndex = victim;
            pos.squareIndex[victimSq] = 0;
            pos.board[tf][fr] = Empty;
            --pos.pawnsOnFile[opp][tf];
            ++pos.pawnsOnFile[me][tf];
            --pos.pawnsOnFile[me][ff];
        } else if (kind == Pawn && std::abs(tr - fr) == 2) {
            // The flag is set by file. The side's older flags were cleared above, so after a move
            // at most one of them is set.
            pos.doublePushed[me][tf] = true;
        } else if (kind == King) {
            pos.kingFile[me] = static_cast<std::uint8_t>(tf);
            pos.kingRow[me] = static_cast<std::uint8_t>(tr);
            pos.kingMoved[me] = true;
        }
        // A move from or onto a corner ends the castling on that side of its row.
        for (const auto& [file, row] : {std::pair{ff, fr}, std::pair{tf, tr}}) {
            // Looking at both ends covers a rook that leaves and a rook that is taken. A capture
            // on file 8, row 8, for example, ends White's king-side castling although no White
            // piece moved.
            if ((file != 1 && file != 8) || (row != 1 && row != 8)) continue;
            const Color owner = row == homeRow(White) ? White : Black;
            (file == 8 ? pos.kingRookMoved : pos.queenRookMoved)[owner] = true;
        }

        PieceCode landing = piece;
        if (isPromotion(piece, tr)) {
            --pos.pawnsOnFile[me][tf];
            // A promotion without a named piece becomes a queen. The pawn leaves the file count
            // just before this, after a capture has moved it to the new file.
            landing = makePiece(sm.promotion == NoKind ? Queen : sm.promotion, me);
        }
        pos.board[tf][tr] = landing;
        // Takes the old and the new kind, so one call serves both an ordinary move and a
        // promotion.
        movePiece(sets, me, kind, pieceKind(landing), fromSq, toSq);
        key ^= keys.piece[landing][toSq];
        pos.board[ff][fr] = Empty;
        make.pieceKey = key;
    }

    // Takes the move made from the node at ply back.
    void unmakeLineMove(int ply, const Move& m) {
        const NodeSave& s = make.saves[static_cast<std::size_t>(ply)];
        const PackedSquare fromSq = packSquare(m.fromFile, m.fromRow);
        const PackedSquare toSq = packSquare(m.toFile, m.toRow);
        // What was saved whole goes back first. The piece list is then undone step by step and
        // reads the restored board.
        pos.board = s.board;
        make.pieces = s.pieces;
        make.pieceKey = s.pieceKey;

        const std::uint8_t moverIndex = pos.squareIndex[toSq];
        pos.pieceSquare[moverIndex] = fromSq;
        pos.squareIndex[fromSq] = moverIndex;
        // Puts back the captured piece's index, or 0 when the square was empty, so it is right for
        // quiet moves too.
        pos.squareIndex[toSq] = s.capturedIndex;
        if (s.capturedIndex != 0) {
            pos.pieceCaptured[s.capturedIndex] = false;
            pos.pieceSquare[s.capturedIndex] = toSq;
        }
        // The board is already restored, so a promoted piece reads as the pawn it was.
        const PieceKind kind = pieceKind(pos.board[m.fromFile][m.fromRow]);
        if (kind == King && std::abs(m.toFile - m.fromFile) > 1) {
            const PackedSquare rf = packSquare(m.toFile == 7 ? 8 : 1, m.fromRow);
            const PackedSquare rt = packSquare(m.toFile == 7 ? 6 : 4, m.fromRow);
            const std::uint8_t rookIndex = pos.squareIndex[rt];
            pos.pieceSquare[rookIndex] = rf;
            pos.squareIndex[rf] = rookIndex;
            pos.squareIndex[rt] = 0;
        } else if (s.enPassantIndex != 0) {
            const PackedSquare victimSq = packSquare(m.toFile, m.fromRow);
            pos.pieceCaptured[s.enPassantIndex] = false;
            pos.pieceSquare[s.enPassantIndex] = victimSq;
            pos.squareIndex[victimSq] = s.enPassantIndex;
        }
        pos.pawnsOnFile = s.pawnsOnFile;
        pos.castlingState() = s.castling;
        // Only the mover's king can have changed its square, so the other one needs no saving.
        pos.kingFile[s.side] = s.kingFile;
        pos.kingRow[s.side] = s.kingRow;
        pos.sideToMove = s.side;
#ifndef NDEBUG
        std::string fault;
        if (!positionIsConsistent(pos, &fault)) {
            std::fprintf(stderr, "strong search: inconsistent position after unmake: %s\n",
                         fault.c_str());
            std::abort();
        }
#endif
    }

    // Plays the move from the node at ply; false, with nothing played, when it
    // leaves the mover's king attacked.
    bool play(int ply, const StrongMove& sm, bool inCheck) {
        const Move& m = sm.move;
        const Color me = pos.sideToMove;
        // Needs the node's record from saveHere, since a refused move is taken back from it at
        // once.
        makeLineMove(ply, sm);
        if (kingExposed(me, m, inCheck)) {
            unmakeLineMove(ply, m);
            return false;
        }
        return true;
    }

    // Whether the king of side stands attacked after side's move m, made, given
    // whether it stood attacked before. A king that stood safe can only be
    // exposed by its own move, by a pawn's capture (en passant empties a second
    // square) or along the line from the king through the square the mover left.
    bool kingExposed(Color side, const Move& m, bool wasAttacked) const {
        if (!onBoard(pos.kingFile[side], pos.kingRow[side])) return false;
        const PieceSets& pieces = make.pieces;
        const PackedSquare king = packSquare(pos.kingFile[side], pos.kingRow[side]);
        const PackedSquare to = packSquare(m.toFile, m.toRow);
        const Color enemy = otherColor(side);
        // A capture that also promotes is not seen here, as the piece is no longer a pawn. It
        // empties a single square, so the line test below is enough for it.
        const bool pawnTook =
            m.fromFile != m.toFile && (pieces.byKind[side][Pawn] & bitOf(to)) != 0;
        if (wasAttacked || king == to || pawnTook) return attackedOnSets(pieces, king, enemy);
        const int d = lineThrough[king][packSquare(m.fromFile, m.fromRow)];
        // The mover did not stand on a line with its king, so leaving its square can uncover
        // nothing.
        if (d < 0) return false;
        const Bitboard blockers =
            attack_sets_detail::rayReach[king][static_cast<std::size_t>(d)] & pieces.occupied;
        if (blockers == 0) return false;
        // The nearest piece on that line after the move decides. If a bishop leaves the square
        // before its king and an enemy rook is next on the file, the king is exposed; if the mover
        // stayed on the line, it is found itself and still shields the king.
        const int nearest = attack_sets_detail::rayRunsUp(d) ? std::countr_zero(blockers)
                                                             : 63 - std::countl_zero(blockers);
        const auto& e = pieces.byKind[enemy];
        const Bitboard sliders = (d < firstDiagonalRay ? e[Rook] : e[Bishop]) | e[Queen];
        return (sliders & bitOf(static_cast<PackedSquare>(nearest))) != 0;
    }

    // Whether the king of color stands attacked.
    bool checksKing(Color color) const {
        return attackedOnSets(make.pieces, packSquare(pos.kingFile[color], pos.kingRow[color]),
                              otherColor(color));
    }

    // ------------------------------------------------------------------
    // Draws.

    // Whether the node at ply repeats a position of the game or of the line, or
    // the fifty-move rule has passed.
    bool isDraw(int ply, std::uint64_t key) const {
        const int clock = halfmoves[static_cast<std::size_t>(ply)];
        // The clock counts half-moves, so 100 of them are fifty moves by each side.
        if (clock >= 100) return true;
        const std::size_t here = rootIndex + static_cast<std::size_t>(ply - 1);
        // Steps of two keep to positions with the same side to move, and four plies is the
        // shortest way back to an earlier one. The clock ends the search, since no position
        // repeats across a capture or pawn move. At ply 5, looking back four places finds the
        // root. One earlier occurrence already counts as a draw.
        for (int back = 4; back <= clock && static_cast<std::size_t>(back) <= here; back += 2) {
            if (lineKeys[here - static_cast<std::size_t>(back)] == key) return true;
        }
        return false;
    }

    // Asks the watch about once in nodesPerLook nodes. It only raises the flag; the nodes on the
    // way back up have to take back their moves themselves.
    void look() {
        if (nodes >= nextLook) {
            nextLook = nodes + nodesPerLook;
            if (watch->timeToStop(nodes)) stopped = true;
        }
    }

    // Puts the move in front of the child's line. At ply 2 with pvLength[3] = 5, columns 3 and 4
    // are copied and pvLength[2] becomes 5; with no line below, the length is 3 and holds the move
    // alone. It must run before another child overwrites row ply + 1.
    void updatePv(int ply, const StrongMove& move) {
        const auto p = static_cast<std::size_t>(ply);
        pv[p][p] = move;
        const int childLength = pvLength[p + 1];
        for (int j = ply + 1; j < childLength; ++j)
            pv[p][static_cast<std::size_t>(j)] = pv[p + 1][static_cast<std::size_t>(j)];
        pvLength[p] = std::max(childLength, ply + 1);
    }

    // ------------------------------------------------------------------
    // The capture search.

    std::int32_t quiesce(int ply, std::int32_t alpha, std::int32_t beta, bool inCheck) {
        ++nodes;
        look();
        if (stopped) return 0;
        pvLength[static_cast<std::size_t>(ply)] = ply;
        if (ply > selectiveDepth) selectiveDepth = ply;
        // Beyond this the arrays indexed by ply would run out, so the static score has to do.
        if (ply > deepestPly) return evaluateHere();

        std::int32_t best = -infinity;
        std::int32_t standPat = 0;
        if (!inCheck) {
            standPat = evaluateHere();
            // The side to move need not capture, so its static score is a floor for the node. In
            // check it must answer the threat, so no such floor is taken and every evasion is
            // searched.
            if (standPat >= beta) return standPat;
            if (standPat > alpha) alpha = standPat;
            best = standPat;
        }
        if (inCheck) {
            generate(ply, true);
        } else {
            generateCaptures(ply);
#ifndef NDEBUG
            checkCaptures(ply);
#endif
        }
        // The capture search does not use the transposition table, so there is no table move to
        // pass on.
        scoreMoves(ply, StrongMove{});
        saveHere(ply);
        MoveBuffer& buf = buffers[static_cast<std::size_t>(ply)];
        const Color me = pos.sideToMove;
        const Color opp = otherColor(me);
        bool anyLegal = false;
        for (int i = 0; i < buf.count; ++i) {
            pickNext(buf, i);
            const ScoredMove scored = buf.moves[static_cast<std::size_t>(i)];
            const StrongMove sm = scored.move;
            const Move& m = sm.move;
            if (!inCheck) {
                const PieceCode victim = pos.board[m.toFile][m.toRow];
                // An empty target means either en passant, worth a pawn, or a plain promotion,
                // which takes nothing. A pawn that takes a rook and becomes a queen counts 500 +
                // 850 = 1350.
                const int victimValue = victim == Empty
                                            ? (sm.promotion != NoKind ? 0 : kindValue[Pawn])
                                            : kindValue[pieceKind(victim)];
                const int gain =
                    victimValue + (sm.promotion != NoKind ? kindValue[Queen] - kindValue[Pawn] : 0);
                // Hopeless even if the capture is free.
                if (standPat + gain + 200 <= alpha) continue;
                // A capture that loses material.
                if (scored.losing) continue;
            }
            if (!play(ply, sm, inCheck)) continue;
            anyLegal = true;
            const bool givesCheck = checksKing(opp);
            assert(givesCheck == kingAttacked(pos, opp));
            const std::int32_t score = -quiesce(ply + 1, -beta, -alpha, givesCheck);
            unmakeLineMove(ply, m);
            if (stopped) return 0;
            if (score > best) {
                best = score;
                if (score > alpha) {
                    alpha = score;
                    updatePv(ply, sm);
                    if (score >= beta) break;
                }
            }
        }
        // Mate can be claimed only in check, where all moves were generated. Otherwise quiet moves
        // were left out, and finding no capture says nothing about stalemate.
        if (inCheck && !anyLegal) return -strongMateValue + ply;
        return best;
    }

    // ------------------------------------------------------------------
    // The main search.

    std::int32_t searchNode(int ply, std::int32_t alpha, std::int32_t beta, int depth, bool inCheck,
                            bool mayNull) {
        const auto p = static_cast<std::size_t>(ply);
        // Done before any return, so that a child which ends early leaves its parent an empty line
        // and not an old one.
        pvLength[p] = ply;
        // A check searches one ply deeper. It also means that a node in check at depth 0 goes on
        // here, so quiesce can be entered below as not in check.
        if (inCheck) ++depth;
        if (depth <= 0) return quiesce(ply, alpha, beta, false);
        ++nodes;
        look();
        if (stopped) return 0;
        if (ply > selectiveDepth) selectiveDepth = ply;
        const Color me = pos.sideToMove;
        const Color opp = otherColor(me);
        const std::uint64_t key = keyOf(pos, make.pieceKey);
        assert(key == keyOf(pos, pieceKeyOf(make.pieces)));
        // Stored before the draw test and before any child runs, because deeper nodes look for
        // repetitions among these keys.
        lineKeys[rootIndex + p - 1] = key;
        // The root is exempt, since a move is wanted even in a position that has already occurred.
        if (ply > 1 && isDraw(ply, key)) return 0;
        if (ply > deepestPly) return evaluateHere();

        // Mate distance: no line from here beats a mate already in hand.
        alpha = std::max(alpha, -strongMateValue + ply);
        // The best a node at ply 3 can do is to mate at ply 4, which scores strongMateValue - 4;
        // the worst is to be mated already. When the window lies outside these limits, nothing
        // below can change the result.
        beta = std::min(beta, strongMateValue - ply - 1);
        if (alpha >= beta) return alpha;

        const bool pvNode = beta - alpha > 1;
        TableEntry& entry = entryFor(key);
        StrongMove tableMove;
        if (entry.key == key) {
            tableMove = StrongMove{entry.move, static_cast<PieceKind>(entry.promotion)};
            // Wide-window nodes are searched even when the table knows the score, because a cutoff
            // here would leave the best line empty. The stored move is used in any case, however
            // shallow its search was.
            if (!pvNode && entry.depth >= depth) {
                const std::int32_t s = scoreFromTable(entry.score, ply);
                // A lower bound is enough only when it already reaches beta, an upper bound only
                // when it does not exceed alpha.
                if (entry.bound == ExactBound || (entry.bound == LowerBound && s >= beta) ||
                    (entry.bound == UpperBound && s <= alpha)) {
                    return s;
                }
            }
        }

        // In check there is no useful static score. The tests that read this value are all guarded
        // by !inCheck.
        const std::int32_t staticScore = inCheck ? -infinity : evaluateHere();
        // With pawns and king alone, having to move is often what loses, so passing would prove
        // nothing and the null move is left out.
        const bool hasPieces = (make.pieces.byColor[me] & ~make.pieces.byKind[me][Pawn] &
                                ~make.pieces.byKind[me][King]) != 0;

        if (!pvNode && !inCheck) {
            // The score stands so far above beta that nothing here will bring it down.
            if (depth <= 4 && staticScore - 90 * depth >= beta &&
                std::abs(beta) < strongMateBound) {
                return staticScore - 90 * depth;
            }
            // The null move: even passing keeps the score above beta.
            if (mayNull && depth >= 3 && staticScore >= beta && hasPieces) {
                // At depth 6 the reduction is 3, so the reply is searched at depth 6 - 1 - 3 = 2.
                const int r = 2 + depth / 6;
                const auto doublePushed = pos.doublePushed[me];
                pos.sideToMove = opp;
                // After the pass the opponent is to move, and the own side's last two-row push is
                // no longer the latest move, so it may not be taken en passant. The flags go back
                // afterwards, as no node record covers the null move.
                pos.doublePushed[me].fill(false);
                halfmoves[p + 1] = halfmoves[p] + 1;
                const std::int32_t score =
                    -searchNode(ply + 1, -beta, -beta + 1, depth - 1 - r, false, false);
                pos.sideToMove = me;
                pos.doublePushed[me] = doublePushed;
                if (stopped) return 0;
                // A mate found after passing is not proven for the real position, so beta is
                // returned in its place.
                if (score >= beta) return score >= strongMateBound ? beta : score;
            }
        }

        // Without a move from the table, a shallower search finds one.
        if (tableMove.isNull() && pvNode && depth >= 5) {
            // The returned score is ignored; what counts is the move it leaves in the table. It
            // uses this ply's buffer and record, so it must end before the node generates its own
            // moves.
            searchNode(ply, alpha, beta, depth - 3, inCheck, false);
            if (stopped) return 0;
            TableEntry& again = entryFor(key);
            if (again.key == key)
                tableMove = StrongMove{again.move, static_cast<PieceKind>(again.promotion)};
            // The shallower search has left its own line at this ply, which must not pass for the
            // result of this one.
            pvLength[p] = ply;
        }

        generate(ply, inCheck);
        scoreMoves(ply, tableMove);
        saveHere(ply);
        MoveBuffer& buf = buffers[p];

        // Kept because alpha rises in the loop, while the kind of bound stored at the end depends
        // on where it began.
        const std::int32_t originalAlpha = alpha;
        std::int32_t best = -infinity;
        StrongMove bestMove;
        int legal = 0;
        std::array<StrongMove, maxMoves> quietsTried;
        int quietCount = 0;
        for (int i = 0; i < buf.count; ++i) {
            pickNext(buf, i);
            const ScoredMove scored = buf.moves[static_cast<std::size_t>(i)];
            const StrongMove sm = scored.move;
            const Move& m = sm.move;
            const bool quiet = !scored.capture && sm.promotion == NoKind;
            const bool killer = sm == killers[p][0] || sm == killers[p][1];
            // Read before the move is played, as the piece then leaves its square.
            const bool pawnMove = pieceKind(pos.board[m.fromFile][m.fromRow]) == Pawn;

            // Quiet moves late in the list of a node that looks lost anyway.
            bool prunable = false;
            // At least one move must have been searched without running into mate before others
            // are skipped, so the node always has a real score to return.
            if (!pvNode && !inCheck && quiet && legal > 0 && best > -strongMateBound) {
                // The limits are 5, 11 and 21 legal moves at depths 1, 2 and 3.
                if (depth <= 3 && legal >= 3 + depth * depth * 2) prunable = true;
                if (depth <= 2 && staticScore + 120 * depth <= alpha) prunable = true;
                // A move that leaves its piece to be taken for nothing.
                if (depth <= 3 && !prunable && exchangeValue(sm) < -60 * depth) prunable = true;
            }

            if (!play(ply, sm, inCheck)) continue;
            const bool givesCheck = checksKing(opp);
            // A check is kept: it may be the start of an attack.
            if (prunable && !givesCheck) {
                // The move goes uncounted, which cannot make the node look like mate or stalemate,
                // as a legal move was counted before any pruning.
                unmakeLineMove(ply, m);
                continue;
            }
            ++legal;
            assert(givesCheck == kingAttacked(pos, opp));
            // Captures and pawn moves cannot be undone, so the clock starts again and isDraw in
            // the child looks no farther back than this.
            halfmoves[p + 1] = (scored.capture || pawnMove) ? 0 : halfmoves[p] + 1;

            std::int32_t score = 0;
            // The first move is expected to be the best and gets the full window. The others are
            // first asked only whether they beat alpha.
            if (legal == 1) {
                score = -searchNode(ply + 1, -beta, -alpha, depth - 1, givesCheck, true);
            } else {
                int reduction = 0;
                if (depth >= 3 && quiet && !inCheck && !givesCheck && !killer && legal > 3) {
                    reduction = reductions[static_cast<std::size_t>(std::min(depth, 63))]
                                          [static_cast<std::size_t>(std::min(legal, maxMoves - 1))];
                    if (pvNode) reduction -= 1;
                    // The upper limit leaves the child a depth of at least 1, so a reduced move
                    // does not drop straight into the capture search. The tenth move at depth 6 is
                    // reduced by 2 and searched at 3 instead of 5, or by 1 at a wide-window node.
                    reduction = std::clamp(reduction, 0, depth - 2);
                }
                score = -searchNode(ply + 1, -alpha - 1, -alpha, depth - 1 - reduction, givesCheck,
                                    true);
                // A reduced search that beats alpha is not believed until the full depth confirms
                // it, still with the narrow window.
                if (!stopped && score > alpha && reduction > 0) {
                    score = -searchNode(ply + 1, -alpha - 1, -alpha, depth - 1, givesCheck, true);
                }
                // Better than alpha but below beta: the narrow window gave only a bound, so the
                // exact score needs the full window. With a narrow window at this node no score
                // fits between the two, so this does not occur there.
                if (!stopped && score > alpha && score < beta) {
                    score = -searchNode(ply + 1, -beta, -alpha, depth - 1, givesCheck, true);
                }
            }
            unmakeLineMove(ply, m);
            if (stopped) return 0;

            // best may stay below alpha. It is still returned and stored, as it gives a tighter
            // bound than alpha would.
            if (score > best) {
                best = score;
                bestMove = sm;
                if (score > alpha) {
                    alpha = score;
                    updatePv(ply, sm);
                    if (score >= beta) {
                        if (quiet) {
                            // Shifted only when the move is new, so that the two killers stay
                            // different.
                            if (!(sm == killers[p][0])) {
                                killers[p][1] = killers[p][0];
                                killers[p][0] = sm;
                            }
                            // Deeper cutoffs count more: 9 at depth 3 and 64 at depth 8.
                            const int bonus = depth * depth;
                            auto& h = history[me];
                            auto& cell =
                                h[packSquare(m.fromFile, m.fromRow)][packSquare(m.toFile, m.toRow)];
                            cell = std::min(cell + bonus, 1 << 22);
                            // The quiet moves tried earlier failed to cut off, so they lose what
                            // this one gains. The present move is not among them, as it would be
                            // added only after this point.
                            for (int q = 0; q < quietCount; ++q) {
                                const Move& o = quietsTried[static_cast<std::size_t>(q)].move;
                                auto& other = h[packSquare(o.fromFile, o.fromRow)]
                                               [packSquare(o.toFile, o.toRow)];
                                other = std::max(other - bonus, -(1 << 22));
                            }
                        }
                        break;
                    }
                }
            }
            if (quiet && quietCount < maxMoves)
                quietsTried[static_cast<std::size_t>(quietCount++)] = sm;
        }

        // Without a legal move the side is mated when in check, with quicker mates scoring worse
        // for it, and stalemated otherwise.
        if (legal == 0) return inCheck ? -strongMateValue + ply : 0;

        // At beta or above the rest of the moves were not tried, so the score is a floor. If alpha
        // never rose, it is a ceiling.
        const std::uint8_t bound =
            best >= beta ? LowerBound : (best > originalAlpha ? ExactBound : UpperBound);
        // The slot is overwritten whatever it held, even by a shallower result. The score is made
        // relative to the node first, as the next reader may be at another ply.
        TableEntry& slot = entryFor(key);
        slot.key = key;
        slot.score = scoreToTable(best, ply);
        slot.depth = static_cast<std::int16_t>(depth);
        slot.bound = bound;
        slot.move = bestMove.move;
        slot.promotion = static_cast<std::uint8_t>(bestMove.promotion);
        return best;
    }

    StrongResult run(const Position& root, const StrongRequest& request, StrongWatch& w) {
        // The first think and a changed size both take a new table here, before anything uses it.
        if (table.empty() || tableMegabytes != megabytes) allocate();
        watch = &w;
        pos = root;
        // The piece list, pawn counts, sets and key are all derived from the board just copied.
        // The search only updates them from here on, so they must be right at the start.
        buildPieceList(pos);
        countPawnsOnFiles(pos);
        buildPieceSets(pos, make.pieces);
        make.pieceKey = pieceKeyOf(make.pieces);
        nodes = 0;
        nextLook = nodesPerLook;
        stopped = false;
        for (auto& k : killers) k = {};
        // Old experience still helps the ordering, but dividing by 8 lets the new search soon
        // outweigh it.
        for (auto& side : history) {
            for (auto& from : side) {
                for (auto& cell : from) cell /= 8;
            }
        }
        // Positions before the last capture or pawn move cannot come back, so only as many as the
        // clock counts are kept. With 40 keys and a clock of 6 the last 6 remain, and with a clock
        // of 0 none.
        const std::size_t kept = std::min<std::size_t>(
            request.history.size(), static_cast<std::size_t>(std::max(0, request.halfmoveClock)));
        lineKeys.assign(request.history.end() - static_cast<std::ptrdiff_t>(kept),
                        request.history.end());
        rootIndex = lineKeys.size();
        // Adds a place for the key of every ply the search can reach, so no node has to grow the
        // vector.
        lineKeys.resize(rootIndex + deepestPly + 2, 0);
        halfmoves[1] = std::max(0, request.halfmoveClock);

        StrongResult result;
        const bool rootInCheck = kingAttacked(pos, pos.sideToMove);
        // The legal moves, in case no iteration finishes.
        generate(1, rootInCheck);
        // play takes its moves back from this record, so it must be in place before the loop
        // below.
        saveHere(1);
        {
            MoveBuffer& buf = buffers[1];
            for (int i = 0; i < buf.count; ++i) {
                const StrongMove sm = buf.moves[static_cast<std::size_t>(i)].move;
                if (!play(1, sm, rootInCheck)) continue;
                unmakeLineMove(1, sm.move);
                result.best = sm;
                break;
            }
        }
        // No legal move: the result goes back with a null best move, and the caller has to tell
        // mate from stalemate.
        if (result.best.isNull()) return result;

        std::int32_t previous = 0;
        const int maxDepth = std::clamp(request.maxDepth, 1, 64);
        for (int depth = 1; depth <= maxDepth; ++depth) {
            if (depth > 1 && !watch->mayStartIteration(depth)) break;
            selectiveDepth = 0;
            std::int32_t window = 30;
            std::int32_t alpha = -infinity;
            std::int32_t beta = infinity;
            // From depth 5 on the score seldom moves far, so a window of 30 either side of the
            // last one is tried first, which cuts off more. Near a mate the scores jump, and the
            // full window is used.
            if (depth >= 5 && std::abs(previous) < strongMateBound) {
                alpha = previous - window;
                beta = previous + window;
            }
            std::int32_t score = 0;
            for (;;) {
                score = searchNode(1, alpha, beta, depth, rootInCheck, false);
                if (stopped) break;
                // The true score is at or below alpha: the lower edge moves down past the score
                // returned, and the upper edge comes in to the middle of the old window.
                if (score <= alpha) {
                    beta = (alpha + beta) / 2;
                    alpha = std::max(score - window, -infinity);
                } else if (score >= beta) {
                    beta = std::min(score + window, infinity);
                } else {
                    break;
                }
                // Widens with each failure: 30, 55, 92, 148 and so on to 830; the next step, 1255,
                // opens the window completely.
                window += window / 2 + 10;
                if (window > 1000) {
                    alpha = -infinity;
                    beta = infinity;
                }
            }
            // A cut-short iteration counts when its first move (the best one of
            // the iteration before) has been searched and a line is in hand.
            if (stopped) {
                // At depth 1 there is no earlier iteration, so the legal move found at the start
                // stands. The score and depth of the last finished iteration are left as they are.
                if (pvLength[1] > 1 && !pv[1][1].isNull() && depth > 1) {
                    result.best = pv[1][1];
                    result.ponder = pvLength[1] > 2 ? pv[1][2] : StrongMove{};
                }
                break;
            }
            previous = score;
            result.best = pv[1][1];
            // The second move of the line is the reply expected from the opponent; a line of one
            // move has none.
            result.ponder = pvLength[1] > 2 ? pv[1][2] : StrongMove{};
            result.score = score;
            result.depth = depth;
            StrongIteration it;
            it.depth = depth;
            // Plies count the root as 1, so one is taken off to get a depth in moves played.
            it.selectiveDepth = std::max(depth, selectiveDepth - 1);
            it.nodes = nodes;
            it.score = score;
            for (int j = 1; j < pvLength[1]; ++j)
                it.line.push_back(pv[1][static_cast<std::size_t>(j)]);
            watch->iterationDone(it);
            const int mateIn = std::abs(strongMateMoves(score));
            // A mate in 2 ends the search once depth 6 is done, as a deeper search would hardly
            // find a shorter one.
            if (mateIn > 0 && depth >= 2 * mateIn + 2) break;
        }
        result.nodes = nodes;
        return result;
    }
};

StrongSearch::StrongSearch() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying impl_ needs the full definition of Impl, which the header's
// users do not have.
StrongSearch::~StrongSearch() = default;

// Only the wish is stored, held between 1 and 4096; run compares it with the size of the table it
// has and takes a new one if they differ.
void StrongSearch::setHashMegabytes(int megabytes) {
    // Taken at the next think (a GUI may set it while the search runs).
    impl_->megabytes = std::clamp(megabytes, 1, 4096);
}

// The size asked for, which may differ from the table in use until the next think.
int StrongSearch::hashMegabytes() const {
    return impl_->megabytes;
}

// Unlike a change of size this acts at once and without a lock, so it must not be called while a
// think is running.
void StrongSearch::clearHash() {
    impl_->clear();
}

// The root is copied and stays unchanged. All working state belongs to this object, so it can run
// one think at a time.
StrongResult StrongSearch::think(const Position& root, const StrongRequest& request,
                                 StrongWatch& watch) {
    return impl_->run(root, request, watch);
}

}  // namespace vantrell
