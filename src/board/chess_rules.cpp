/*
 * Generates the legal moves of a position, plays them, judges check, mate and stalemate, and turns
 * positions and moves into FEN, UCI and SAN text and back. Generation offers candidates piece by
 * piece to addMove, which tries each on a copied board and keeps it if the mover's king is not
 * attacked. The move readers match their text against that legal list, so what they return can go
 * to playChessMove for the same position. tidyRights runs after a FEN is read and after a move is
 * played, which keeps castling and en-passant state in one normal form. No state is held between
 * calls.
 */
#include "board/chess_rules.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "board/fen.h"

namespace vantrell {

namespace {

// Steps are {file, row} pairs, as in the tables below.
constexpr std::array<std::array<int, 2>, 8> knightSteps = {
    {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}};
// Serves the king for single steps and the queen for slides, since both move in the same eight
// directions.
constexpr std::array<std::array<int, 2>, 8> kingSteps = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
constexpr std::array<std::array<int, 2>, 4> straightSteps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<std::array<int, 2>, 4> diagonalSteps = {{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
// A pawn reaching its last row yields one legal move for each of these, so a single push to that
// row counts as four moves.
constexpr std::array<PieceKind, 4> promotionKinds = {Queen, Rook, Bishop, Knight};

// White's pawns move towards row 1.
constexpr int forward(Color c) {
    return c == White ? -1 : 1;
}
// Rows count down from the eighth rank, row = 9 - rank, so White's pieces start on row 8 and its
// pawns promote on row 1.
constexpr int homeRow(Color c) {
    return c == White ? 8 : 1;
}
constexpr int lastRow(Color c) {
    return c == White ? 1 : 8;
}

// Returns false in every case, so a caller can record the reason and refuse in one return
// statement. A null error just drops the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Whether a slider of one of the two kinds, of side, reaches (file, row) along steps.
template <std::size_t N>
bool sliderAttacks(const Board& board, int file, int row, Color side,
                   const std::array<std::array<int, 2>, N>& steps, PieceKind a, PieceKind b) {
    // Each direction is walked over empty squares to the first piece or the edge. Only that first
    // piece can attack, as anything behind it is blocked.
    for (const auto& [df, dr] : steps) {
        int f = file + df;
        int r = row + dr;
        while (onBoard(f, r) && board[f][r] == Empty) {
            f += df;
            r += dr;
        }
        if (!onBoard(f, r)) continue;
        const PieceCode p = board[f][r];
        if (pieceColor(p) == side && (pieceKind(p) == a || pieceKind(p) == b)) return true;
    }
    return false;
}

// Leaves file and row untouched when the side has no king, so the result must be tested before
// they are used.
bool kingSquare(const Board& board, Color side, int& file, int& row) {
    const PieceCode king = makePiece(King, side);
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            if (board[f][r] == king) {
                file = f;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// A side without a king counts as not attacked.
bool kingAttacked(const Board& board, Color side) {
    int f = 0;
    int r = 0;
    return kingSquare(board, side, f, r) && chessSquareAttacked(board, f, r, otherColor(side));
}

// The board after a move, without its rights and clocks: enough to test the king.
Board boardAfter(const ChessPosition& pos, const ChessMove& cm) {
    Board board = pos.board;
    const Move& m = cm.move;
    const PieceCode piece = board[m.fromFile][m.fromRow];
    const PieceKind kind = pieceKind(piece);
    // This test needs the destination still empty, so it comes before the piece is put down. The
    // captured pawn stands on the mover's own row: for White's e5xd6 the move is (5,4) to (4,3)
    // and the pawn taken is on (4,4).
    if (kind == Pawn && m.fromFile != m.toFile && board[m.toFile][m.toRow] == Empty) {
        board[m.toFile][m.fromRow] = Empty;  // en passant
    }
    // A king step of two files can only be castling. The rook crosses to the square the king
    // passed over: from file 8 to 6 on the king side, from file 1 to 4 on the queen side.
    if (kind == King && std::abs(m.toFile - m.fromFile) == 2) {
        const int rookFrom = m.toFile > m.fromFile ? 8 : 1;
        const int rookTo = m.toFile > m.fromFile ? 6 : 4;
        board[rookTo][m.fromRow] = board[rookFrom][m.fromRow];
        board[rookFrom][m.fromRow] = Empty;
    }
    board[m.toFile][m.toRow] =
        cm.promotion != NoKind ? makePiece(cm.promotion, pieceColor(piece)) : piece;
    board[m.fromFile][m.fromRow] = Empty;
    return board;
}

// The one gate into the move list. Testing the king on the finished board covers pins, kings
// stepping into attack and checks left unanswered, and also an en-passant capture that opens a
// line by removing two pawns from the same row.
void addMove(const ChessPosition& pos, std::vector<ChessMove>& out, Move move,
             PieceKind promotion = NoKind) {
    const ChessMove m{move, promotion};
    if (!kingAttacked(boardAfter(pos, m), pos.sideToMove)) out.push_back(m);
}

void addPawnMoves(const ChessPosition& pos, std::vector<ChessMove>& out, int f, int r) {
    const Color me = pos.sideToMove;
    const int step = forward(me);
    const int to = r + step;
    // A pawn already on its last row has no square ahead, and leaving here keeps the board reads
    // below in range.
    if (!onBoard(f, to)) return;
    auto add = [&](int tf) {
        if (to == lastRow(me)) {
            for (const PieceKind k : promotionKinds) addMove(pos, out, makeMove(f, r, tf, to), k);
        } else {
            addMove(pos, out, makeMove(f, r, tf, to));
        }
    };
    if (pos.board[f][to] == Empty) {
        add(f);
        const int startRow = me == White ? 7 : 2;
        // The row test comes first, so the second square is on the board when it is read: a White
        // pawn on row 7 passes over row 6 to row 5. Being inside the test for the first square,
        // the double step cannot jump a piece.
        if (r == startRow && pos.board[f][to + step] == Empty)
            addMove(pos, out, makeMove(f, r, f, to + step));
    }
    const int passantRow = me == White ? 4 : 5;
    // Ordinary captures go through add, since they may promote. En passant lands on row 3 or 6,
    // never a last row, so it is added directly.
    for (const int tf : {f - 1, f + 1}) {
        if (tf < 1 || tf > 8) continue;
        if (pieceColor(pos.board[tf][to]) == otherColor(me)) {
            add(tf);
        } else if (r == passantRow && tf == pos.enPassantFile && pos.board[tf][to] == Empty &&
                   pos.board[tf][r] == makePiece(Pawn, otherColor(me))) {
            addMove(pos, out, makeMove(f, r, tf, to));
        }
    }
}

// The king may not castle out of check or across an attacked square, and addMove tests the landing
// square again with the rook moved. On the queen side the b-file square must be empty but may be
// attacked, because the king does not cross it.
void addCastling(const ChessPosition& pos, std::vector<ChessMove>& out, int f, int r) {
    const Color me = pos.sideToMove;
    const Color them = otherColor(me);
    if (f != 5 || r != homeRow(me) || chessSquareAttacked(pos.board, f, r, them)) return;
    const PieceCode rook = makePiece(Rook, me);
    const Board& b = pos.board;
    if (pos.castling[me][0] && b[8][r] == rook && b[6][r] == Empty && b[7][r] == Empty &&
        !chessSquareAttacked(b, 6, r, them) && !chessSquareAttacked(b, 7, r, them)) {
        addMove(pos, out, makeMove(5, r, 7, r));
    }
    if (pos.castling[me][1] && b[1][r] == rook && b[2][r] == Empty && b[3][r] == Empty &&
        b[4][r] == Empty && !chessSquareAttacked(b, 4, r, them) &&
        !chessSquareAttacked(b, 3, r, them)) {
        addMove(pos, out, makeMove(5, r, 3, r));
    }
}

template <std::size_t N>
void addSteps(const ChessPosition& pos, std::vector<ChessMove>& out, int f, int r,
              const std::array<std::array<int, 2>, N>& steps, bool slide) {
    for (const auto& [df, dr] : steps) {
        int tf = f + df;
        int tr = r + dr;
        // An own piece stops the walk before its square is added, an enemy piece after it. Knights
        // and kings leave after one step because slide is false.
        while (onBoard(tf, tr)) {
            const Color there = pieceColor(pos.board[tf][tr]);
            if (there == pos.sideToMove) break;
            addMove(pos, out, makeMove(f, r, tf, tr));
            if (there != NoColor || !slide) break;
            tf += df;
            tr += dr;
        }
    }
}

// Drops the castling rights whose king or rook has left home, and an en-passant
// file no pawn of the side to move can take on.
void tidyRights(ChessPosition& pos) {
    // Rights are only ever cleared here, so a king or rook that returns home does not bring them
    // back.
    for (const Color c : {White, Black}) {
        const int r = homeRow(c);
        const bool kingHome = pos.board[5][r] == makePiece(King, c);
        if (!kingHome || pos.board[8][r] != makePiece(Rook, c)) pos.castling[c][0] = false;
        if (!kingHome || pos.board[1][r] != makePiece(Rook, c)) pos.castling[c][1] = false;
    }
    // An en-passant file survives only if the pushed pawn is there, the two squares it came over
    // are empty, and a pawn of the side to move stands beside it. After 1.e4 from the start, file
    // 5 is dropped because Black has no pawn on d4 or f4. Being able to take is judged by
    // placement alone, so a pinned pawn still keeps the file.
    const int f = pos.enPassantFile;
    if (f == 0) return;
    const Color me = pos.sideToMove;
    const int row = me == White ? 4 : 5;  // where the pushed pawn stands
    const PieceCode mine = makePiece(Pawn, me);
    const bool pushed = pos.board[f][row] == makePiece(Pawn, otherColor(me)) &&
                        pos.board[f][row + forward(me)] == Empty &&
                        pos.board[f][row + 2 * forward(me)] == Empty;
    const bool taker =
        (f > 1 && pos.board[f - 1][row] == mine) || (f < 8 && pos.board[f + 1][row] == mine);
    if (!pushed || !taker) pos.enPassantFile = 0;
}

// Six digits at most keep the value within 999999, so the sum cannot overflow an int. Signs and an
// empty field are refused, and out changes only on success.
bool readCount(std::string_view field, int& out) {
    if (field.empty() || field.size() > 6) return false;
    int value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

std::string squareText(int file, int row) {
    return {fileLetter(file), rankDigit(row)};
}

constexpr char kindLetter(PieceKind k) {
    return pieceLetter(k);  // White's codes are the kinds: P R B N Q K
}

}  // namespace

// The text is fixed and valid, so the result is not examined and no error string is passed.
ChessPosition standardStart() {
    ChessPosition pos;
    readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", pos, nullptr);
    return pos;
}

bool chessSquareAttacked(const Board& board, int file, int row, Color side) {
    // A pawn of side attacks the squares one row ahead of it, beside its file.
    const int pawnRow = row - forward(side);
    const PieceCode pawn = makePiece(Pawn, side);
    for (const int f : {file - 1, file + 1}) {
        if (onBoard(f, pawnRow) && board[f][pawnRow] == pawn) return true;
    }
    const PieceCode knight = makePiece(Knight, side);
    for (const auto& [df, dr] : knightSteps) {
        if (onBoard(file + df, row + dr) && board[file + df][row + dr] == knight) return true;
    }
    const PieceCode king = makePiece(King, side);
    for (const auto& [df, dr] : kingSteps) {
        if (onBoard(file + df, row + dr) && board[file + df][row + dr] == king) return true;
    }
    return sliderAttacks(board, file, row, side, straightSteps, Rook, Queen) ||
           sliderAttacks(board, file, row, side, diagonalSteps, Bishop, Queen);
}

// The king count is checked first because the later tests use the one recorded square of each
// king. The side that has just moved may not be in check, as its king could then be taken.
bool positionIsPossible(const Board& board, Color sideToMove, std::string* error) {
    std::array<int, 3> kings{};
    std::array<int, 3> kingFile{};
    std::array<int, 3> kingRow{};
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PieceCode p = board[f][r];
            if (pieceKind(p) != King) continue;
            const Color c = pieceColor(p);
            ++kings[c];
            kingFile[c] = f;
            kingRow[c] = r;
        }
    }
    if (kings[White] != 1 || kings[Black] != 1)
        return fail(error, "each side needs exactly one king");
    if (std::abs(kingFile[White] - kingFile[Black]) <= 1 &&
        std::abs(kingRow[White] - kingRow[Black]) <= 1) {
        return fail(error, "the kings stand side by side");
    }
    const Color waiting = otherColor(sideToMove);
    if (chessSquareAttacked(board, kingFile[waiting], kingRow[waiting], sideToMove)) {
        return fail(error, "the side not to move is in check");
    }
    return true;
}

// The overload for Position checks the text first, and this one then splits it again for the
// fields it reads itself. The result is built in a local, so out is unchanged on any failure.
bool readFen(std::string_view text, ChessPosition& out, std::string* error) {
    Position loaded;
    if (!readFen(text, loaded, error)) return false;

    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
        if (at > start) fields.push_back(text.substr(start, at - start));
    }

    ChessPosition pos;
    pos.board = loaded.board;
    pos.sideToMove = loaded.sideToMove;
    // Reading fields 2 and 3 by index relies on the loader above having refused text with fewer
    // than four fields. The two clocks are optional and keep their defaults when missing.
    for (const char c : fields[2]) {
        if (c == 'K') pos.castling[White][0] = true;
        if (c == 'Q') pos.castling[White][1] = true;
        if (c == 'k') pos.castling[Black][0] = true;
        if (c == 'q') pos.castling[Black][1] = true;
    }
    if (fields[3] != "-") pos.enPassantFile = fields[3][0] - 'a' + 1;
    if (fields.size() > 4 && !readCount(fields[4], pos.halfmoveClock)) {
        return fail(error, "bad FEN: the halfmove clock must be a number");
    }
    if (fields.size() > 5 &&
        (!readCount(fields[5], pos.fullmoveNumber) || pos.fullmoveNumber < 1)) {
        return fail(error, "bad FEN: the move number must be a number from 1");
    }
    if (fields.size() > 6) return fail(error, "bad FEN: more than six fields");

    for (int f = 1; f <= 8; ++f) {
        for (const int r : {1, 8}) {
            if (pieceKind(pos.board[f][r]) == Pawn) {
                return fail(error, "bad FEN: a pawn on the first or last rank");
            }
        }
    }
    // Rights the board cannot support are dropped quietly instead of refusing the FEN, so fenText
    // may write fewer rights than were read.
    tidyRights(pos);
    out = pos;
    return true;
}

std::string fenText(const ChessPosition& pos) {
    std::string text;
    for (int r = 1; r <= 8; ++r) {
        // Counts a run of empty squares, written out before the next piece or at the row's end. A
        // row with only a king on file 5 becomes 4K3.
        int empty = 0;
        for (int f = 1; f <= 8; ++f) {
            const PieceCode p = pos.board[f][r];
            if (p == Empty) {
                ++empty;
                continue;
            }
            if (empty > 0) text += static_cast<char>('0' + empty);
            empty = 0;
            text += pieceLetter(p);
        }
        if (empty > 0) text += static_cast<char>('0' + empty);
        if (r < 8) text += '/';
    }
    text += pos.sideToMove == White ? " w " : " b ";
    std::string rights;
    if (pos.castling[White][0]) rights += 'K';
    if (pos.castling[White][1]) rights += 'Q';
    if (pos.castling[Black][0]) rights += 'k';
    if (pos.castling[Black][1]) rights += 'q';
    text += rights.empty() ? "-" : rights;
    text += ' ';
    if (pos.enPassantFile == 0) {
        text += '-';
    } else {
        // FEN names the square passed over, not the pawn's own. With White to move, Black's pawn
        // stands on row 4 and the square is on row 3, so file 4 gives d6.
        text += squareText(pos.enPassantFile, pos.sideToMove == White ? 3 : 6);
    }
    text += ' ' + std::to_string(pos.halfmoveClock) + ' ' + std::to_string(pos.fullmoveNumber);
    return text;
}

// Walks file by file and tests every candidate on a board copy, so callers that need the list more
// than once should keep it. An empty result means mate or stalemate.
std::vector<ChessMove> chessLegalMoves(const ChessPosition& pos) {
    std::vector<ChessMove> out;
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PieceCode p = pos.board[f][r];
            if (pieceColor(p) != pos.sideToMove) continue;
            switch (pieceKind(p)) {
                case Pawn:
                    addPawnMoves(pos, out, f, r);
                    break;
                case Knight:
                    addSteps(pos, out, f, r, knightSteps, false);
                    break;
                case Bishop:
                    addSteps(pos, out, f, r, diagonalSteps, true);
                    break;
                case Rook:
                    addSteps(pos, out, f, r, straightSteps, true);
                    break;
                case Queen:
                    addSteps(pos, out, f, r, kingSteps, true);
                    break;
                case King:
                    addSteps(pos, out, f, r, kingSteps, false);
                    addCastling(pos, out, f, r);
                    break;
                default:
                    break;
            }
        }
    }
    return out;
}

bool sideToMoveInCheck(const ChessPosition& pos) {
    return kingAttacked(pos.board, pos.sideToMove);
}

void playChessMove(ChessPosition& pos, const ChessMove& cm) {
    const Move& m = cm.move;
    const PieceCode piece = pos.board[m.fromFile][m.fromRow];
    // Must be read before the board is replaced. The file change catches en passant, where the
    // destination is empty.
    const bool capture = pos.board[m.toFile][m.toRow] != Empty ||
                         (pieceKind(piece) == Pawn && m.fromFile != m.toFile);
    ChessMove played = cm;
    // A promotion without a chosen piece becomes a queen, so no pawn is left standing on its last
    // row.
    if (pieceKind(piece) == Pawn && m.toRow == lastRow(pieceColor(piece)) &&
        played.promotion == NoKind) {
        played.promotion = Queen;
    }
    pos.board = boardAfter(pos, played);

    // A king leaving home, or a rook leaving its corner or taken there, ends those rights.
    auto touches = [&m](int file, int row) {
        return (m.fromFile == file && m.fromRow == row) || (m.toFile == file && m.toRow == row);
    };
    for (const Color c : {White, Black}) {
        const int r = homeRow(c);
        // The destination counts as well as the origin: a rook taken on its corner ends the right
        // just as one that moves away.
        if (touches(5, r) || touches(8, r)) pos.castling[c][0] = false;
        if (touches(5, r) || touches(1, r)) pos.castling[c][1] = false;
    }

    const Color mover = pos.sideToMove;
    pos.enPassantFile =
        pieceKind(piece) == Pawn && std::abs(m.toRow - m.fromRow) == 2 ? m.toFile : 0;
    pos.halfmoveClock = pieceKind(piece) == Pawn || capture ? 0 : pos.halfmoveClock + 1;
    if (mover == Black) ++pos.fullmoveNumber;
    pos.sideToMove = otherColor(mover);
    // Must follow the change of side, because it looks for a capturing pawn of the side now to
    // move.
    tidyRights(pos);
}

// Knows only mate and stalemate. Draws by repetition, by the halfmove clock or by lack of material
// come back as None.
ChessEnd chessGameEnd(const ChessPosition& pos) {
    if (!chessLegalMoves(pos).empty()) return ChessEnd::None;
    return sideToMoveInCheck(pos) ? ChessEnd::Checkmate : ChessEnd::Stalemate;
}

std::string uciText(const ChessMove& m) {
    std::string text = coordText(m.move).str();
    if (m.promotion != NoKind) {
        text +=
            static_cast<char>(std::tolower(static_cast<unsigned char>(kindLetter(m.promotion))));
    }
    return text;
}

// The move must match a legal one exactly, promotion included, so e7e8 for a promoting pawn finds
// nothing here while e7e8q does.
std::optional<ChessMove> readUciMove(const ChessPosition& pos, std::string_view text) {
    Move move;
    if (text.size() < 4 || text.size() > 5 || !parseCoordText(text, move)) return std::nullopt;
    PieceKind promotion = NoKind;
    if (text.size() == 5) {
        promotion = kindOfPromotion(text[4]);
        if (promotion == NoKind) return std::nullopt;
    }
    for (const ChessMove& m : chessLegalMoves(pos)) {
        if (m.move == move && m.promotion == promotion) return m;
    }
    return std::nullopt;
}

// pos is the position before the move, and the move must be legal in it.
std::string sanText(const ChessPosition& pos, const ChessMove& cm) {
    const Move& m = cm.move;
    const PieceCode piece = pos.board[m.fromFile][m.fromRow];
    const PieceKind kind = pieceKind(piece);
    std::string text;
    if (kind == King && std::abs(m.toFile - m.fromFile) == 2) {
        text = m.toFile > m.fromFile ? "O-O" : "O-O-O";
    } else {
        const bool capture =
            pos.board[m.toFile][m.toRow] != Empty || (kind == Pawn && m.fromFile != m.toFile);
        if (kind == Pawn) {
            if (capture) text += fileLetter(m.fromFile);
        } else {
            text += kindLetter(kind);
            bool twin = false;
            bool sameFile = false;
            bool sameRow = false;
            // Twins are other pieces of the same kind that can legally reach the same square, so a
            // pinned one does not count.
            for (const ChessMove& other : chessLegalMoves(pos)) {
                const Move& o = other.move;
                if (o.toFile != m.toFile || o.toRow != m.toRow || o == m ||
                    pos.board[o.fromFile][o.fromRow] != piece) {
                    continue;
                }
                twin = true;
                sameFile = sameFile || o.fromFile == m.fromFile;
                sameRow = sameRow || o.fromRow == m.fromRow;
            }
            // The file is preferred, and the rank is used when a twin shares the file. Rooks on a1
            // and f1 give Rad1; rooks on a1 and a5 give R1a3. With one twin on the file and
            // another on the row, both are written.
            if (twin && (!sameFile || sameRow)) text += fileLetter(m.fromFile);
            if (twin && sameFile) text += rankDigit(m.fromRow);
        }
        if (capture) text += 'x';
        text += squareText(m.toFile, m.toRow);
        if (cm.promotion != NoKind) {
            text += '=';
            text += kindLetter(cm.promotion);
        }
    }
    ChessPosition after = pos;
    playChessMove(after, cm);
    // Mate is looked for only when the move gives check, which spares generating the replies
    // otherwise.
    if (sideToMoveInCheck(after)) text += chessGameEnd(after) == ChessEnd::Checkmate ? '#' : '+';
    return text;
}

// Tries castling names, then UCI text, then looser SAN. Castling has to come first, because the
// dashes in its names are dropped further down.
std::optional<ChessMove> readSanMove(const ChessPosition& pos, std::string_view text) {
    while (!text.empty() && std::string_view("+#!?").find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    const std::vector<ChessMove> legal = chessLegalMoves(pos);
    const int home = homeRow(pos.sideToMove);
    // Text that fits no legal move, or more than one, gives nothing instead of a guess.
    auto only = [](const std::vector<ChessMove>& fits) -> std::optional<ChessMove> {
        if (fits.size() != 1) return std::nullopt;
        return fits.front();
    };

    for (const auto& [names, toFile] :
         {std::pair<std::array<std::string_view, 3>, int>{{"O-O", "o-o", "0-0"}, 7},
          std::pair<std::array<std::string_view, 3>, int>{{"O-O-O", "o-o-o", "0-0-0"}, 3}}) {
        for (const std::string_view name : names) {
            if (text != name) continue;
            std::vector<ChessMove> fits;
            for (const ChessMove& m : legal) {
                // The king test keeps a rook or queen going from e1 to g1 from passing as
                // castling.
                if (m.move == makeMove(5, home, toFile, home) &&
                    pieceKind(pos.board[5][home]) == King) {
                    fits.push_back(m);
                }
            }
            return only(fits);
        }
    }
    if (const auto uci = readUciMove(pos, text)) return uci;

    // [piece][from file][from rank][x][to square][=][promotion]
    std::string s;
    for (const char c : text) {
        if (c != 'x' && c != 'X' && c != ':' && c != '-' && c != '=') s += c;
    }
    PieceKind kind = Pawn;
    if (!s.empty() && std::string_view("KQRBN").find(s.front()) != std::string_view::npos) {
        kind = kindOfLetter(s.front());
        s.erase(0, 1);
    }
    PieceKind promotion = NoKind;
    // A closing letter from a to h is not taken as a promotion, since in lower case b is also a
    // file.
    if (kind == Pawn && !s.empty() && kindOfPromotion(s.back()) != NoKind &&
        !(s.back() >= 'a' && s.back() <= 'h')) {
        promotion = kindOfPromotion(s.back());
        s.pop_back();
    }
    if (s.size() < 2 || s.size() > 4) return std::nullopt;
    const char fileChar = s[s.size() - 2];
    const char rankChar = s[s.size() - 1];
    if (fileChar < 'a' || fileChar > 'h' || rankChar < '1' || rankChar > '8') return std::nullopt;
    const int toFile = fileChar - 'a' + 1;
    const int toRow = '9' - rankChar;
    int fromFile = 0;
    int fromRow = 0;
    // What stands before the last two characters narrows the origin, file before rank. Nbd7 leaves
    // bd7, giving fromFile 2, toFile 4 and toRow 2; two files, or a file after a rank, are
    // refused.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        if (s[i] >= 'a' && s[i] <= 'h' && fromFile == 0 && fromRow == 0) {
            fromFile = s[i] - 'a' + 1;
        } else if (s[i] >= '1' && s[i] <= '8' && fromRow == 0) {
            fromRow = '9' - s[i];
        } else {
            return std::nullopt;
        }
    }
    // Text without a promotion letter means a queen, as in playChessMove. This is how e7e8, which
    // readUciMove turns down, is still read.
    if (kind == Pawn && promotion == NoKind && toRow == lastRow(pos.sideToMove)) promotion = Queen;

    std::vector<ChessMove> fits;
    for (const ChessMove& m : legal) {
        const Move& mv = m.move;
        if (mv.toFile != toFile || mv.toRow != toRow || m.promotion != promotion) continue;
        if (pieceKind(pos.board[mv.fromFile][mv.fromRow]) != kind) continue;
        if ((fromFile != 0 && mv.fromFile != fromFile) || (fromRow != 0 && mv.fromRow != fromRow)) {
            continue;
        }
        fits.push_back(m);
    }
    return only(fits);
}

void setEnginePosition(const ChessPosition& chess, Position& pos) {
    std::string fields = fenText(chess);
    // The inner search finds the space before the move number, the outer one the space before the
    // halfmove clock, and the text is cut there: "w KQkq - 0 1" keeps "w KQkq -".
    fields.resize(fields.rfind(' ', fields.rfind(' ') - 1));  // the first four fields
    // The fields come from a position already checked, so they always load.
    readFen(fields, pos, nullptr);
    setStandardStart(pos);
    setPieceValues(pos);
    buildPieceList(pos);
    countPawnsOnFiles(pos);
}

}  // namespace vantrell
