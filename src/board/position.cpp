/*
 * Derives the redundant parts of a position from its board, checks them against it, and records
 * played moves. setPieceValues has to run before buildPieceList, which adds up material from those
 * values and then calls sortPieceList to group the entries by colour. Pawn counts are filled
 * separately by countPawnsOnFiles, so a changed board needs both calls. positionIsConsistent
 * recounts from the board and changes nothing.
 */
#include "board/position.h"

#include <array>

namespace vantrell {

void setStandardStart(Position& pos) {
    for (auto& file : pos.startBoard) file.fill(Empty);
    constexpr PieceCode backRank[9] = {Empty,     WhiteRook,   WhiteKnight, WhiteBishop, WhiteQueen,
                                       WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
    for (int f = 1; f <= 8; ++f) {
        pos.startBoard[f][8] = backRank[f];
        pos.startBoard[f][7] = WhitePawn;
        pos.startBoard[f][2] = BlackPawn;
        // A black code is the white code of the same kind plus 6. Row 8 is White's home row and
        // row 1 is Black's.
        pos.startBoard[f][1] = static_cast<PieceCode>(backRank[f] + 6);
    }
}

void setPieceValues(Position& pos) {
    // Pawn, rook, bishop, knight, queen, king.
    constexpr std::int16_t values[7] = {0, 100, 520, 330, 330, 980, 5000};
    pos.pieceValue[Empty] = 0;
    for (int kind = Pawn; kind <= King; ++kind) {
        pos.pieceValue[kind] = values[kind];
        pos.pieceValue[kind + 6] = values[kind];
    }
}

void buildPieceList(Position& pos) {
    pos.pieceSquare.fill(0);
    pos.pieceCaptured.fill(false);
    // Index 0 means no entry, which works because list entries start at 1.
    pos.squareIndex.fill(0);
    pos.nonPawnMaterial = 0;
    int count = 0;
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PieceCode code = pos.board[f][r];
            if (code == Empty) continue;
            const PieceKind kind = pieceKind(code);
            // Both colours go into one sum: the standard array gives 3340 a side, 6680 in all.
            if (kind != Pawn && kind != King) pos.nonPawnMaterial += pos.pieceValue[code];
            if (kind == King) {
                const Color c = pieceColor(code);
                pos.kingFile[c] = static_cast<std::uint8_t>(f);
                pos.kingRow[c] = static_cast<std::uint8_t>(r);
            }
            // The list holds 32 pieces; a position with more keeps the first 32.
            if (count == 32) continue;
            // Material and king squares are recorded above the limit test, so they also cover
            // pieces that get no entry.
            ++count;
            const PackedSquare sq = packSquare(f, r);
            pos.pieceSquare[count] = sq;
            pos.squareIndex[sq] = static_cast<std::uint8_t>(count);
        }
    }
    pos.pieceCount = static_cast<std::uint8_t>(count);
    // The sort reads pieceCount, so it can only run once that is set.
    sortPieceList(pos);
}

void sortPieceList(Position& pos) {
    const int n = pos.pieceCount;
    std::array<std::uint8_t, 33> key{};
    for (int i = 1; i <= n; ++i) {
        const PackedSquare sq = pos.pieceSquare[i];
        // The colour is read from the board, so each listed piece must still stand on its square
        // when the list is sorted.
        key[i] = isWhitePiece(pos.board[squareFile(sq)][squareRow(sq)]) ? 2 : 1;
    }
    for (int j = 1; j <= n - 1; ++j) {
        for (int i = 1; i <= n - j; ++i) {
            // White's key is the larger, so White moves to the front. Because ties swap as well,
            // three equal entries a, b, c end as c, b, a; with > they would keep the order in
            // which the board was scanned.
            if (key[i + 1] >= key[i]) {
                std::swap(key[i], key[i + 1]);
                std::swap(pos.pieceSquare[i], pos.pieceSquare[i + 1]);
                // Updated with each swap so that squareIndex and pieceSquare stay inverses of each
                // other.
                pos.squareIndex[pos.pieceSquare[i]] = static_cast<std::uint8_t>(i);
                pos.squareIndex[pos.pieceSquare[i + 1]] = static_cast<std::uint8_t>(i + 1);
            }
        }
    }
    pos.firstWhiteIndex = 1;
    // Without black pieces this stays one past the end, so White's block is still the entries
    // below firstBlackIndex. The standard array gives 17.
    pos.firstBlackIndex = static_cast<std::uint8_t>(n + 1);
    for (int i = 1; i <= n; ++i) {
        const PackedSquare sq = pos.pieceSquare[i];
        if (isBlackPiece(pos.board[squareFile(sq)][squareRow(sq)])) {
            pos.firstBlackIndex = static_cast<std::uint8_t>(i);
            break;
        }
    }
}

void countPawnsOnFiles(Position& pos) {
    for (auto& files : pos.pawnsOnFile) files.fill(0);
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            if (pos.board[f][r] == WhitePawn) ++pos.pawnsOnFile[White][f];
            if (pos.board[f][r] == BlackPawn) ++pos.pawnsOnFile[Black][f];
        }
    }
}

namespace {

std::string squareName(int file, int row) {
    return {fileLetter(file), rankDigit(row)};
}

bool fail(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
    return false;
}

}  // namespace

bool positionIsConsistent(const Position& pos, std::string* error) {
    // Catches the initial 99 and keeps the loops below inside the 33-element arrays.
    if (pos.pieceCount > 32) return fail(error, "piece list not built");
    // Every listed piece stands on its square, indexed there, in its colour's block.
    for (int i = 1; i <= pos.pieceCount; ++i) {
        // A captured entry keeps its old square, which may now be empty or hold another piece.
        if (pos.pieceCaptured[i]) continue;
        const PackedSquare sq = pos.pieceSquare[i];
        const int f = squareFile(sq);
        const int r = squareRow(sq);
        const PieceCode code = pos.board[f][r];
        if (code == Empty)
            return fail(error, "list entry " + std::to_string(i) + " on empty " + squareName(f, r));
        // This also exposes two live entries on one square, since squareIndex can name only one of
        // them.
        if (pos.squareIndex[sq] != i)
            return fail(error,
                        "squareIndex of " + squareName(f, r) + " is not " + std::to_string(i));
        const bool inWhiteBlock = i < pos.firstBlackIndex;
        if (inWhiteBlock != isWhitePiece(code))
            return fail(error, "list entry " + std::to_string(i) + " in the wrong colour's block");
    }
    // Every piece on the board has its entry (a board of more than 32 keeps the first 32).
    int onBoardCount = 0;
    std::array<int, 3> kings{};
    std::array<std::array<std::uint8_t, 9>, 3> pawns{};
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PieceCode code = pos.board[f][r];
            if (code == Empty) continue;
            ++onBoardCount;
            if (pieceKind(code) == King) ++kings[pieceColor(code)];
            if (pieceKind(code) == Pawn) ++pawns[pieceColor(code)][f];
        }
    }
    // On a fuller board some pieces rightly have no entry, so this direction of the check is
    // skipped.
    if (onBoardCount <= 32) {
        for (int f = 1; f <= 8; ++f) {
            for (int r = 1; r <= 8; ++r) {
                if (pos.board[f][r] == Empty) continue;
                const std::uint8_t index = pos.squareIndex[packSquare(f, r)];
                // The index is range-checked first because the later tests use it as a subscript.
                if (index == 0 || index > pos.pieceCount || pos.pieceCaptured[index] ||
                    pos.pieceSquare[index] != packSquare(f, r)) {
                    return fail(error, "the piece on " + squareName(f, r) + " has no list entry");
                }
            }
        }
    }
    for (const Color c : {White, Black}) {
        // With no king or several of a colour there is no single right square, so none is
        // demanded.
        if (kings[c] == 1 && pos.board[pos.kingFile[c]][pos.kingRow[c]] != makePiece(King, c)) {
            return fail(error,
                        std::string(c == White ? "White" : "Black") + "'s king square is stale");
        }
        for (int f = 1; f <= 8; ++f) {
            if (pos.pawnsOnFile[c][f] != pawns[c][f]) {
                return fail(error,
                            "pawn count of file " + std::string(1, fileLetter(f)) + " is wrong");
            }
        }
    }
    return true;
}

void rememberMove(GameState& game, const Move& move, Color side) {
    const CoordText text = coordText(move);
    const int n = game.moveNumber;
    // Moves past 70 are left out of the history, but recentMoves below still takes them.
    if (n >= 1 && n <= maxHistoryMoves) game.moveHistory[n][side] = text;
    if (n >= 1 && n <= 5) {
        game.recentMoves[n][side] = text;
    } else if (n > 5) {
        if (side == White) {
            // Rows shift once per full move, on White's turn, so White's move must be stored
            // before Black's. At move 6, moves 2 to 5 go to rows 1 to 4 and White's move takes row
            // 5; that row keeps Black's move 5 until Black's move 6 replaces it.
            for (int row = 1; row <= 4; ++row) game.recentMoves[row] = game.recentMoves[row + 1];
        }
        game.recentMoves[5][side] = text;
    }
}

}  // namespace vantrell
