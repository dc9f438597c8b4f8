/*
 * Plays moves on the position and takes them back, and tells whether a move follows its piece's
 * rules or leaves a king attacked. saveNode copies board, sets and counters into the record of ply
 * p; makeSearchMove and unmakeSearchMove then work in pairs on that record. The piece list is not
 * copied but walked back step by step. Both king tests play the move, ask, and restore what they
 * changed: leavesKingAttacked puts the question to the enemy's listed pieces through canPieceMove,
 * while moveLeavesKingAttacked looks outwards from the king on the board alone.
 */
#include "search/makemove.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace vantrell {

namespace {

// The piece a promotion becomes after `previous` in the cycle queen, rook,
// bishop, knight; no previous piece (or the knight) gives the queen.
constexpr PieceCode nextPromotionPiece(int previous, Color side) {
    switch (pieceKind(previous)) {
        case Queen:
            return makePiece(Rook, side);
        case Rook:
            return makePiece(Bishop, side);
        case Bishop:
            return makePiece(Knight, side);
        default:
            return makePiece(Queen, side);
    }
}

// The rook's files when the king castles to toFile: {corner, square beside the king}.
struct CastlingRookFiles {
    int from;
    int to;
};
// A king going to file 7 brings the rook from 8 to 6; any other file is read as the queen side, 1
// to 4. The result means something only for a castling move; the king tests compute it for other
// moves too and then leave it unused.
constexpr CastlingRookFiles castlingRookFiles(int kingToFile) {
    return kingToFile == 7 ? CastlingRookFiles{8, 6} : CastlingRookFiles{1, 4};
}

// Moves the list entry of the piece on `from` to `to` and updates squareIndex of both.
inline void moveListEntry(Position& pos, PackedSquare from, PackedSquare to) {
    // Index 0 marks an empty square. The index that `to` held before is lost here, so a caller
    // that has to bring it back must keep it first.
    const std::uint8_t index = pos.squareIndex[from];
    pos.pieceSquare[index] = to;
    pos.squareIndex[to] = index;
    pos.squareIndex[from] = 0;
}

// Whether the piece `target` may be taken by (or the square entered by) a piece of `mover`.
constexpr bool mayTake(PieceCode target, Color mover) {
    return target == Empty || pieceColor(target) != mover;
}

// Whether every square strictly between the two squares (on one line) is empty.
bool pathIsClear(const Board& board, Move move) {
    const int ff = move.fromFile;
    const int fr = move.fromRow;
    const int tf = move.toFile;
    const int tr = move.toRow;
    // Each step is -1, 0 or 1: from (1,1) to (4,4) the loop looks at (2,2) and (3,3) and stops.
    // Neighbouring squares have nothing between them and give true at once.
    const int df = (tf > ff) - (tf < ff);
    const int dr = (tr > fr) - (tr < fr);
    int f = ff + df;
    int r = fr + dr;
    while (f != tf || r != tr) {
        if (board[f][r] != Empty) return false;
        f += df;
        r += dr;
    }
    return true;
}

// Whether the enemy of `own` attacks none of the squares of `files` on row r.
bool squaresUnattacked(const AttackMaps& maps, Color own, int r, std::initializer_list<int> files) {
    const Color enemy = otherColor(own);
    for (const int f : files) {
        if (maps.attackCount[f][r][enemy] != 0) return false;
    }
    return true;
}

// In Debug and sanitizer builds, every make and unmake ends on a consistent position.
inline void checkConsistency([[maybe_unused]] const Position& pos) {
#ifndef NDEBUG
    // Board and piece list disagree while a move is half made, so this can only run after the last
    // write.
    std::string fault;
    if (!positionIsConsistent(pos, &fault)) {
        std::fprintf(stderr, "inconsistent position after make/unmake: %s\n", fault.c_str());
        std::abort();
    }
#endif
}

}  // namespace

// The record holds the node as it stands before its moves. The unmake only reads it and the make
// writes only its capture and en-passant fields, so one call serves all the moves tried at ply p.
// One king's square is enough, because a move writes only the mover's own.
void saveNode(const Position& pos, MakeState& make, int p) {
    const Color me = pos.sideToMove;
    SaveRecord& s = make.saves[p];
    s.board = pos.board;
    s.pawnsOnFile = pos.pawnsOnFile;
    s.castling = pos.castlingState();
    s.kingFile = pos.kingFile[me];
    s.kingRow = pos.kingRow[me];
    s.capturedIndex = 0;
    s.captureMade = false;
    s.enPassantIndex = 0;
    s.side = me;
    s.pieces = make.pieces;
}

// Expects saveNode to have filled the record of ply p from this same position, since the unmake
// takes the board back from there. Piece and target are read up front: the later branches depend
// on the board as it was before the move.
void makeSearchMove(Position& pos, MakeState& make, MoveLists& lists, int p, const Move& move,
                    int rootIndex) {
    SaveRecord& s = make.saves[p];
    const int ff = move.fromFile;
    const int fr = move.fromRow;
    const int tf = move.toFile;
    const int tr = move.toRow;
    const PackedSquare fromSq = packSquare(ff, fr);
    const PackedSquare toSq = packSquare(tf, tr);
    const PieceCode piece = pos.board[ff][fr];
    const PieceCode target = pos.board[tf][tr];
    const Color me = pieceColor(piece);
    const Color opp = otherColor(me);
    const PieceKind kind = pieceKind(piece);

    // The sets: the mover (a promotion lands below), a captured piece.
    PieceSets& sets = make.pieces;
    if (target != Empty) removePiece(sets, opp, pieceKind(target), toSq);

    // The piece list: the mover takes the destination, a captured piece is marked.
    s.captureMade = false;
    // Must be read before squareIndex[toSq] is given to the mover; 0 means the destination was
    // empty.
    s.capturedIndex = pos.squareIndex[toSq];
    s.enPassantIndex = 0;
    const std::uint8_t moverIndex = pos.squareIndex[fromSq];
    pos.pieceSquare[moverIndex] = toSq;
    if (s.capturedIndex != 0) {
        // A captured piece keeps its slot in the list and is only flagged, so the other indices
        // stay valid and the unmake can revive it.
        pos.pieceCaptured[s.capturedIndex] = true;
        s.captureMade = true;
    }
    pos.squareIndex[toSq] = moverIndex;
    pos.squareIndex[fromSq] = 0;
    make.lastMovedIndex = moverIndex;

    make.ply = p + 1;
    if (p == 1) make.rootMoveNumber = rootIndex;
    pos.sideToMove = opp;

    // En passant has an empty target and so is not counted here; its branch below does its own
    // counting.
    if (pieceKind(target) == Pawn) --pos.pawnsOnFile[opp][tf];
    // A capturing pawn changes file: going from file 5 to file 6, its side has one pawn fewer on 5
    // and one more on 6.
    if (kind == Pawn && target != Empty) {
        --pos.pawnsOnFile[me][ff];
        ++pos.pawnsOnFile[me][tf];
    }

    // An ordinary king step crosses at most one file, so a wider one is castling. The king's own
    // list entry has already moved; its board square and set follow at the end, as for other
    // pieces.
    if (kind == King && std::abs(tf - ff) > 1) {
        const CastlingRookFiles rook = castlingRookFiles(tf);
        moveListEntry(pos, packSquare(rook.from, fr), packSquare(rook.to, fr));
        movePiece(sets, me, Rook, Rook, packSquare(rook.from, fr), packSquare(rook.to, fr));
        pos.board[rook.to][fr] = makePiece(Rook, me);
        pos.board[rook.from][fr] = Empty;
        // kingMoved is left as it was. canPieceMove also wants the king on file 5, and a king
        // walking back there goes through the ordinary king branch, which sets the flag.
        pos.hasCastled[me] = true;
        pos.kingFile[me] = static_cast<std::uint8_t>(tf);
        pos.kingRow[me] = static_cast<std::uint8_t>(tr);
    } else if (kind == Pawn && tf != ff && target == Empty) {
        // En passant: the victim's index goes to the save record, so that its
        // square reads empty in squareIndex until the unmake revives it.
        const PackedSquare victimSq = packSquare(tf, fr);
        // The victim stands on the destination file but on the mover's row: a white pawn going
        // from (5,4) to (4,3) takes the pawn on (4,4).
        const std::uint8_t victim = pos.squareIndex[victimSq];
        if (victim != 0) pos.pieceCaptured[victim] = true;
        s.enPassantIndex = victim;
        if (victim != 0) removePiece(sets, opp, Pawn, victimSq);
        pos.squareIndex[victimSq] = 0;
        pos.board[tf][fr] = Empty;
        --pos.pawnsOnFile[opp][tf];
        ++pos.pawnsOnFile[me][tf];
        --pos.pawnsOnFile[me][ff];
    } else if (kind == Pawn && std::abs(tr - fr) == 2) {
        // Records the file of the double step, which canPieceMove reads when an enemy pawn wants
        // to take en passant.
        pos.doublePushed[me][tf] = true;
    } else if (kind == King) {
        pos.kingFile[me] = static_cast<std::uint8_t>(tf);
        pos.kingRow[me] = static_cast<std::uint8_t>(tr);
        pos.kingMoved[me] = true;
    } else if (kind == Rook) {
        if (ff == 8) {
            pos.kingRookMoved[me] = true;
        } else if (ff == 1) {
            pos.queenRookMoved[me] = true;
        }
    }

    if (isPromotion(piece, tr)) {
        // The pawn leaves the count of the destination file, where a capture has just entered it:
        // promoting from file 5 to file 6, file 5 loses one and file 6 ends unchanged for this
        // side.
        --pos.pawnsOnFile[me][tf];
        // Each promotion move runs its own cycle: a copy of another move starts at the queen.
        const int previous = lists.lastPromotionMove[p] == move ? lists.promotionChoice[p] : 0;
        const PieceCode promoted = nextPromotionPiece(previous, me);
        pos.board[tf][tr] = promoted;
        // The choice outlives the unmake, which does not touch the lists, so four equal moves made
        // in turn become queen, rook, bishop and knight.
        lists.promotionChoice[p] = promoted;
        lists.lastPromotionMove[p] = move;
        movePiece(sets, me, kind, pieceKind(promoted), fromSq, toSq);
    } else {
        pos.board[tf][tr] = piece;
        movePiece(sets, me, kind, kind, fromSq, toSq);
    }
    pos.board[ff][fr] = Empty;
    checkConsistency(pos);
}

// Takes back the move last made at ply p; moves made deeper must already be undone, because the
// list is walked back from the squares where the pieces now stand.
void unmakeSearchMove(Position& pos, MakeState& make, int p, const Move& move) {
    const SaveRecord& s = make.saves[p];
    const int ff = move.fromFile;
    const int fr = move.fromRow;
    const int tf = move.toFile;
    const int tr = move.toRow;
    const PackedSquare fromSq = packSquare(ff, fr);
    const PackedSquare toSq = packSquare(tf, tr);

    make.ply = p;
    // The board comes back before it is questioned below: board[ff][fr] is then the original
    // mover, a pawn even after a promotion, and an empty board[tf][tr] tells en passant from an
    // ordinary capture.
    pos.board = s.board;
    make.pieces = s.pieces;

    // Read before squareIndex[toSq] returns to the captured piece, or to 0 when nothing was taken
    // there.
    const std::uint8_t moverIndex = pos.squareIndex[toSq];
    pos.pieceSquare[moverIndex] = fromSq;
    make.lastMovedIndex = make.previousLastMovedIndex;
    pos.squareIndex[fromSq] = moverIndex;
    pos.squareIndex[toSq] = s.capturedIndex;
    if (s.captureMade) {
        pos.pieceCaptured[s.capturedIndex] = false;
        pos.pieceSquare[s.capturedIndex] = toSq;
    }

    const PieceCode piece = pos.board[ff][fr];
    const PieceKind kind = pieceKind(piece);
    if (kind == King && std::abs(tf - ff) > 1) {
        const CastlingRookFiles rook = castlingRookFiles(tf);
        // Only the list still has the rook beside the king; the restored board and sets already
        // show it in its corner.
        moveListEntry(pos, packSquare(rook.to, fr), packSquare(rook.from, fr));
    } else if (kind == Pawn && tf != ff && pos.board[tf][tr] == Empty && s.enPassantIndex != 0) {
        const PackedSquare victimSq = packSquare(tf, fr);
        // The make set squareIndex of this square to 0, so the saved index is what leads back to
        // the victim's entry.
        pos.pieceCaptured[s.enPassantIndex] = false;
        pos.pieceSquare[s.enPassantIndex] = victimSq;
        pos.squareIndex[victimSq] = s.enPassantIndex;
    }

    pos.pawnsOnFile = s.pawnsOnFile;
    pos.castlingState() = s.castling;
    pos.kingFile[s.side] = s.kingFile;
    pos.kingRow[s.side] = s.kingRow;
    pos.sideToMove = s.side;
    checkConsistency(pos);
}

// Plays the move on board and list only, leaving sets, counters and flags alone, then asks the
// enemy's pieces one by one until one can move to the king's square. The maps are not rebuilt for
// the trial: canPieceMove reads them only for castling, which cannot end on a square where a king
// stands.
bool leavesKingAttacked(Position& pos, const AttackMaps& maps, Color color, Move move,
                        std::optional<Square> king) {
    const int fromFile = move.fromFile;
    const int fromRow = move.fromRow;
    const int toFile = move.toFile;
    const int toRow = move.toRow;
    Board& board = pos.board;
    const PieceCode mover = board[fromFile][fromRow];
    const PieceCode taken = board[toFile][toRow];
    const PieceKind kind = pieceKind(mover);

    // En passant: the pawn beside the mover leaves the board for the test.
    const bool enPassant = kind == Pawn && fromFile != toFile && taken == Empty;
    const PackedSquare victimSq = packSquare(toFile, fromRow);
    PieceCode victim = Empty;
    std::uint8_t victimIndex = 0;
    bool victimWasCaptured = false;
    if (enPassant) {
        victim = board[toFile][fromRow];
        victimIndex = pos.squareIndex[victimSq];
        victimWasCaptured = pos.pieceCaptured[victimIndex];
        // The flag keeps the loop below from asking the victim as an attacker. Its squareIndex
        // entry is not changed, so the way back needs only the flag and the board square.
        if (victimIndex != 0) pos.pieceCaptured[victimIndex] = true;
        board[toFile][fromRow] = Empty;
    }

    // Castling: the rook goes beside the king, on the board and in the list.
    const bool castling = kind == King && std::abs(toFile - fromFile) > 1;
    const CastlingRookFiles rook = castlingRookFiles(toFile);
    PieceCode rookCode = Empty;
    PieceCode besideCode = Empty;
    std::uint8_t besideIndex = 0;
    if (castling) {
        rookCode = board[rook.from][fromRow];
        besideCode = board[rook.to][fromRow];
        // Kept because moveListEntry overwrites it on the next step.
        besideIndex = pos.squareIndex[packSquare(rook.to, fromRow)];
        moveListEntry(pos, packSquare(rook.from, fromRow), packSquare(rook.to, fromRow));
        board[rook.to][fromRow] = rookCode;
        board[rook.from][fromRow] = Empty;
    }

    // The move itself.
    const PackedSquare fromSq = packSquare(fromFile, fromRow);
    const PackedSquare toSq = packSquare(toFile, toRow);
    const std::uint8_t moverIndex = pos.squareIndex[fromSq];
    const std::uint8_t takenIndex = pos.squareIndex[toSq];
    // With an empty destination this reads slot 0, which stands for no piece, and the same value
    // is written back at the end.
    const bool takenWasCaptured = pos.pieceCaptured[takenIndex];
    board[toFile][toRow] = mover;
    board[fromFile][fromRow] = Empty;
    pos.pieceSquare[moverIndex] = toSq;
    if (takenIndex != 0) pos.pieceCaptured[takenIndex] = true;
    pos.squareIndex[toSq] = moverIndex;
    pos.squareIndex[fromSq] = 0;

    if (!king) {
        // The position's king square is not updated during the trial, so when the king itself
        // moves, its square has to come from the move.
        king = mover == makePiece(King, color) ? move.to()
                                               : Square{pos.kingFile[color], pos.kingRow[color]};
    }

    bool attacked = false;
    // With no king square on the board nothing is asked and the answer is false.
    if (onBoard(*king)) {
        const bool whiteAttacks = color == Black;
        // White's entries come before Black's. With firstWhiteIndex 1, firstBlackIndex 17 and
        // pieceCount 32, White's run from 1 to 16 and Black's from 17 to 32.
        const int first = whiteAttacks ? pos.firstWhiteIndex : pos.firstBlackIndex;
        const int last = whiteAttacks ? pos.firstBlackIndex - 1 : pos.pieceCount;
        for (int i = first; i <= last && !attacked; ++i) {
            // A piece just taken still has its old square in the list, where the mover now stands;
            // without this test the mover's code would be read in its place.
            if (pos.pieceCaptured[i]) continue;
            const int f = squareFile(pos.pieceSquare[i]);
            const int r = squareRow(pos.pieceSquare[i]);
            const PieceCode code = board[f][r];
            const Move toKing = makeMove(makeSquare(f, r), *king);
            if (pieceKind(code) == Queen) {
                // A queen is asked as the rook or the bishop its line to the king needs.
                const bool straight = f == king->file || r == king->row;
                // canPieceMove refuses a queen, so the board briefly shows another piece. Against
                // a king on (4,1), a queen on (4,8) is asked as a rook and one on (8,5) as a
                // bishop; one that shares no line with the king is asked as a bishop and refused,
                // as its file and row distances differ.
                board[f][r] = makePiece(straight ? Rook : Bishop, pieceColor(code));
                attacked = canPieceMove(pos, maps, toKing);
                board[f][r] = code;
            } else {
                attacked = canPieceMove(pos, maps, toKing);
            }
        }
    }

    // Everything back, in reverse order.
    pos.pieceSquare[moverIndex] = fromSq;
    pos.squareIndex[fromSq] = moverIndex;
    pos.squareIndex[toSq] = takenIndex;
    pos.pieceCaptured[takenIndex] = takenWasCaptured;
    board[fromFile][fromRow] = mover;
    board[toFile][toRow] = taken;
    if (castling) {
        moveListEntry(pos, packSquare(rook.to, fromRow), packSquare(rook.from, fromRow));
        // moveListEntry leaves 0 on the square the rook vacates, so the kept index can only go in
        // after it.
        pos.squareIndex[packSquare(rook.to, fromRow)] = besideIndex;
        board[rook.from][fromRow] = rookCode;
        board[rook.to][fromRow] = besideCode;
    }
    if (enPassant) {
        board[toFile][fromRow] = victim;
        pos.pieceCaptured[victimIndex] = victimWasCaptured;
    }
    return attacked;
}

// Needs no piece list and no maps: it changes the few squares the move touches, calls
// squareAttacked from the king's square and puts them back. king is the square before the move;
// when the king is the mover, the destination replaces it. A king off the board gives false.
bool moveLeavesKingAttacked(Board& board, Square king, Color color, Move move) {
    const int fromFile = move.fromFile;
    const int fromRow = move.fromRow;
    const int toFile = move.toFile;
    const int toRow = move.toRow;
    const PieceCode mover = board[fromFile][fromRow];
    const PieceCode taken = board[toFile][toRow];
    const PieceKind kind = pieceKind(mover);
    if (mover == makePiece(King, color)) king = move.to();
    // En passant takes the pawn beside the mover; castling brings the rook beside the king.
    const bool enPassant = kind == Pawn && fromFile != toFile && taken == Empty;
    const bool castling = kind == King && std::abs(toFile - fromFile) > 1;
    const CastlingRookFiles rook = castlingRookFiles(toFile);
    PieceCode victim = Empty;
    PieceCode rookCode = Empty;
    PieceCode besideCode = Empty;
    if (enPassant) {
        victim = board[toFile][fromRow];
        board[toFile][fromRow] = Empty;
    }
    if (castling) {
        rookCode = board[rook.from][fromRow];
        besideCode = board[rook.to][fromRow];
        board[rook.to][fromRow] = rookCode;
        board[rook.from][fromRow] = Empty;
    }
    board[toFile][toRow] = mover;
    // The origin must be empty before the question is asked, or a king could hide behind itself:
    // with a rook on (1,8) and a clear row, a king stepping from (5,8) to (6,8) is still attacked.
    board[fromFile][fromRow] = Empty;

    const bool attacked =
        onBoard(king) && squareAttacked(board, king.file, king.row, otherColor(color));

    board[fromFile][fromRow] = mover;
    board[toFile][toRow] = taken;
    if (castling) {
        board[rook.from][fromRow] = rookCode;
        board[rook.to][fromRow] = besideCode;
    }
    if (enPassant) board[toFile][fromRow] = victim;
    return attacked;
}

// Judges the move by the piece's own rules; whether it leaves the mover's king attacked is a
// question for the two tests above. The maps must describe the position when the move may be
// castling.
bool canPieceMove(const Position& pos, const AttackMaps& maps, Move move) {
    const int fromFile = move.fromFile;
    const int fromRow = move.fromRow;
    const int toFile = move.toFile;
    const int toRow = move.toRow;
    if (!onBoard(fromFile, fromRow) || !onBoard(toFile, toRow)) return false;
    const Board& board = pos.board;
    const PieceCode piece = board[fromFile][fromRow];
    const PieceCode target = board[toFile][toRow];
    const Color own = pieceColor(piece);
    const int df = std::abs(toFile - fromFile);
    const int dr = std::abs(toRow - fromRow);

    switch (pieceKind(piece)) {
        case Pawn: {
            // forward: the direction of travel; start, enPassantRow: rows the rules name.
            const int forward = own == White ? -1 : 1;
            // Row 1 is the eighth rank, so White moves towards lower rows: from (5,7) a white pawn
            // may reach (5,6) or (5,5).
            const int start = own == White ? 7 : 2;
            const int enPassantRow = own == White ? 4 : 5;
            const Color enemy = otherColor(own);
            if (toFile == fromFile) {
                if (target != Empty) return false;
                if (toRow == fromRow + forward) return true;
                // The destination was found empty above; a double step also needs the square it
                // jumps over to be empty.
                return fromRow == start && toRow == fromRow + 2 * forward &&
                       board[toFile][fromRow + forward] == Empty;
            }
            if (df != 1 || toRow != fromRow + forward) return false;
            if (target != Empty) return pieceColor(target) == enemy;
            // The flag is looked up by destination file: a white pawn on (5,4) may enter the empty
            // square (4,3) when Black's flag for file 4 is set.
            return fromRow == enPassantRow && pos.doublePushed[enemy][toFile];
        }
        case Knight:
            return mayTake(target, own) && ((df == 2 && dr == 1) || (df == 1 && dr == 2));
        case King: {
            if (!mayTake(target, own)) return false;
            if (df <= 1 && dr <= 1) return df + dr > 0;
            if (toRow != fromRow || fromFile != 5 || pos.kingMoved[own]) return false;
            const PieceCode ownRook = makePiece(Rook, own);
            const int r = fromRow;
            if (toFile == 7) {
                // The corner is looked at as well as the flag, because makeSearchMove sets no rook
                // flag when a rook is captured. The attack test covers the squares the king
                // leaves, crosses and enters.
                return !pos.kingRookMoved[own] && board[6][r] == Empty && board[7][r] == Empty &&
                       squaresUnattacked(maps, own, r, {5, 6, 7}) && board[8][r] == ownRook;
            }
            if (toFile == 3) {
                // Only the rook crosses file 2, so that square must be empty, but attacks on it
                // are not asked about here.
                return !pos.queenRookMoved[own] && board[4][r] == Empty && board[3][r] == Empty &&
                       squaresUnattacked(maps, own, r, {5, 4, 3}) && board[1][r] == ownRook &&
                       board[2][r] == Empty;
            }
            return false;
        }
        case Rook:
            // Exactly one distance may be zero, which rules out diagonals and standing still. This
            // comes before pathIsClear, whose loop would miss its end and run off the board for
            // squares not on one line.
            return mayTake(target, own) && (df == 0) != (dr == 0) && pathIsClear(board, move);
        case Bishop:
            return mayTake(target, own) && df == dr && df != 0 && pathIsClear(board, move);
        default:
            return false;  // queens are asked as a rook or a bishop; empty squares never move
    }
}

}  // namespace vantrell
