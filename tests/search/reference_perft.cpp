/*
 * Counts the leaf positions of a move tree by brute force, under two sets of castling rules at
 * once. A FEN is parsed into a board value; the walk then lists the moves of the side to move,
 * plays each on a fresh copy, drops those that leave the mover's king attacked and goes one ply
 * deeper. Since positions are copied, no move has to be taken back. Castling moves carry a mark
 * for each rule set, and a leaf counts for a set only if every move on its path exists there.
 */
#include "reference_perft.h"

#include <array>
#include <cctype>
#include <sstream>
#include <vector>

namespace vantrell::testing {

namespace {

// Squares 0..63: index = 8 * rank + file, rank 0 is rank 1, file 0 is a.
constexpr int square(int file, int rank) {
    // e4 is file 4, rank 3, so 8 * 3 + 4 = 28. Both arguments must be in 0..7: file -1 would name
    // the h-file square one rank lower.
    return 8 * rank + file;
}

// Castling as the engine plays it differs from the rules of chess in two ways:
// the rights live in flags that only moves set (a king move; a rook leaving the
// a- or h-file from any rank), so a rook captured on its corner takes no right
// away; and the queen side also wants the b-square free of attacks.
struct EngineFlags {
    // Flags start as moved, so a side can castle in the engine's tree only where parse clears
    // them.
    bool kingMoved = true;
    bool kingRookMoved = true;
    bool queenRookMoved = true;
};

struct Pos {
    std::array<char, 64> sq{};  // piece letter or '.'
    bool whiteToMove = true;
    // The index is colour * 2 for the king side and one more for the queen side, so Black's queen
    // side is 3.
    std::array<bool, 4> rights{};        // K Q k q under the rules of chess
    std::array<EngineFlags, 2> flags{};  // [0] White, [1] Black
    int ep = -1;                         // square a pawn may capture onto en passant
};

struct Mv {
    int from = 0;
    int to = 0;
    // Lower case for both colours, raised by play for White; 0 when the move does not promote.
    char promo = 0;
    bool standard = true;  // exists under the rules of chess
    bool engine = true;    // exists under the engine's rules
};

bool isWhite(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isBlack(char c) {
    return c >= 'a' && c <= 'z';
}
bool ownPiece(char c, bool white) {
    return white ? isWhite(c) : isBlack(c);
}
bool enemyPiece(char c, bool white) {
    return white ? isBlack(c) : isWhite(c);
}
char kindOf(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

Pos parse(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side, castle, ep;
    in >> board >> side >> castle >> ep;
    Pos p;
    p.sq.fill('.');
    // FEN lists rank 8 first. In "3PN3" the digit skips files 0 to 2, so P lands on file 3 and N
    // on file 4.
    int rank = 7, file = 0;
    for (char c : board) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            p.sq[square(file++, rank)] = c;
        }
    }
    p.whiteToMove = side == "w";
    for (char c : castle) {
        const int colour = isWhite(c) ? 0 : 1;
        if (c == 'K' || c == 'k') {
            p.rights[colour * 2] = true;
            p.flags[colour].kingRookMoved = false;
        }
        if (c == 'Q' || c == 'q') {
            p.rights[colour * 2 + 1] = true;
            p.flags[colour].queenRookMoved = false;
        }
        // Either side's letter shows that the king has not moved; '-' leaves the flags as they
        // were.
        if (c != '-') p.flags[colour].kingMoved = false;
    }
    if (ep.size() == 2) {
        const int f = ep[0] - 'a';
        const int r = ep[1] - '1';
        // Only when the pawn that moved two squares stands beyond it.
        const int pawnRank = r == 2 ? 3 : 4;
        const char pawn = r == 2 ? 'P' : 'p';
        if (p.sq[square(f, pawnRank)] == pawn) p.ep = square(f, r);
    }
    return p;
}

// Works outward from the target to the places an attacker would have to stand. What is on the
// target itself is not looked at, so the empty squares of castling can be tested as well as a
// king's.
bool attackedBy(const Pos& p, int target, bool byWhite) {
    const int tf = target % 8, tr = target / 8;
    auto at = [&](int f, int r) -> char {
        // Off the board this gives '\0', which the next lambda rejects, so the fixed offsets below
        // need no range checks.
        return (f < 0 || f > 7 || r < 0 || r > 7) ? '\0' : p.sq[square(f, r)];
    };
    auto is = [&](char c, char kind) {
        return c && c != '.' && ownPiece(c, byWhite) && kindOf(c) == kind;
    };
    const int pawnDir = byWhite ? -1 : 1;  // a White pawn attacks from the rank below
    if (is(at(tf - 1, tr + pawnDir), 'p') || is(at(tf + 1, tr + pawnDir), 'p')) return true;
    static constexpr int knight[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (auto& d : knight)
        if (is(at(tf + d[0], tr + d[1]), 'n')) return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && is(at(tf + df, tr + dr), 'k')) return true;
    static constexpr int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                       {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int d = 0; d < 8; ++d) {
        int f = tf + dirs[d][0], r = tr + dirs[d][1];
        while (f >= 0 && f <= 7 && r >= 0 && r <= 7) {
            const char c = p.sq[square(f, r)];
            if (c != '.') {
                const bool straight = d < 4;
                if (ownPiece(c, byWhite) &&
                    (kindOf(c) == 'q' || kindOf(c) == (straight ? 'r' : 'b')))
                    return true;
                // The first piece met hides all behind it, whichever side owns it.
                break;
            }
            f += dirs[d][0];
            r += dirs[d][1];
        }
    }
    return false;
}

int kingSquare(const Pos& p, bool white) {
    for (int s = 0; s < 64; ++s)
        if (p.sq[s] == (white ? 'K' : 'k')) return s;
    return -1;
}

// Lists moves by how the pieces move; whether the king is left attacked is for walk to test. Only
// castling looks at attacks here, because the king may not start on or cross an attacked square.
void pseudoMoves(const Pos& p, std::vector<Mv>& out) {
    const bool w = p.whiteToMove;
    auto push = [&](int from, int to) {
        const bool pawn = kindOf(p.sq[from]) == 'p';
        // Pushes and captures both come through here, so either kind of promotion becomes four
        // moves, as perft counts them.
        if (pawn && (to / 8 == 7 || to / 8 == 0)) {
            for (char promo : {'q', 'r', 'b', 'n'}) out.push_back({from, to, promo});
        } else {
            out.push_back({from, to});
        }
    };
    for (int s = 0; s < 64; ++s) {
        const char c = p.sq[s];
        if (c == '.' || !ownPiece(c, w)) continue;
        const int f = s % 8, r = s / 8;
        auto free = [&](int ff, int rr) {
            return ff >= 0 && ff <= 7 && rr >= 0 && rr <= 7 && p.sq[square(ff, rr)] == '.';
        };
        auto enemy = [&](int ff, int rr) {
            return ff >= 0 && ff <= 7 && rr >= 0 && rr <= 7 && enemyPiece(p.sq[square(ff, rr)], w);
        };
        switch (kindOf(c)) {
            case 'p': {
                const int dir = w ? 1 : -1;
                const int start = w ? 1 : 6;
                if (free(f, r + dir)) {
                    push(s, square(f, r + dir));
                    // Nested in the single step, so a pawn cannot jump over a piece.
                    if (r == start && free(f, r + 2 * dir)) push(s, square(f, r + 2 * dir));
                }
                for (int df : {-1, 1}) {
                    if (enemy(f + df, r + dir)) push(s, square(f + df, r + dir));
                    // The file test matters: for a White pawn on a6, file -1 on rank 6 gives 8 * 6
                    // - 1 = 47, which is also h6.
                    if (f + df >= 0 && f + df <= 7 && r + dir >= 0 && r + dir <= 7 &&
                        square(f + df, r + dir) == p.ep)
                        push(s, p.ep);
                }
                break;
            }
            case 'n': {
                static constexpr int d[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                                {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
                for (auto& k : d)
                    if (free(f + k[0], r + k[1]) || enemy(f + k[0], r + k[1]))
                        push(s, square(f + k[0], r + k[1]));
                break;
            }
            case 'k': {
                for (int df = -1; df <= 1; ++df)
                    for (int dr = -1; dr <= 1; ++dr)
                        if ((df || dr) && (free(f + df, r + dr) || enemy(f + df, r + dr)))
                            push(s, square(f + df, r + dr));
                const int home = w ? 0 : 7;
                const int colour = w ? 0 : 1;
                const bool them = !w;
                if (s != square(4, home) || attackedBy(p, s, them)) break;
                const char rook = w ? 'R' : 'r';
                const EngineFlags& fl = p.flags[colour];
                // The rook is looked for on its corner because the engine's flags do not change
                // when it is captured.
                if (p.sq[square(7, home)] == rook && free(5, home) && free(6, home) &&
                    !attackedBy(p, square(5, home), them) &&
                    !attackedBy(p, square(6, home), them)) {
                    Mv m{s, square(6, home)};
                    m.standard = p.rights[colour * 2];
                    m.engine = !fl.kingMoved && !fl.kingRookMoved;
                    // One move serves both trees, so the lines they share are walked once.
                    if (m.standard || m.engine) out.push_back(m);
                }
                if (p.sq[square(0, home)] == rook && free(1, home) && free(2, home) &&
                    free(3, home) && !attackedBy(p, square(2, home), them) &&
                    !attackedBy(p, square(3, home), them)) {
                    Mv m{s, square(2, home)};
                    m.standard = p.rights[colour * 2 + 1];
                    // The king does not cross the b-square, so an attack there bars only the
                    // engine's castling; the move may still stand in the standard tree.
                    m.engine = !fl.kingMoved && !fl.queenRookMoved &&
                               !attackedBy(p, square(1, home), them);
                    if (m.standard || m.engine) out.push_back(m);
                }
                break;
            }
            default: {
                const char k = kindOf(c);
                static constexpr int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                                   {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                // Directions 0 to 3 are straight and 4 to 7 diagonal: a rook takes the first four,
                // a bishop the last four, a queen all eight.
                const int firstDir = k == 'b' ? 4 : 0;
                const int lastDir = k == 'r' ? 4 : 8;
                for (int d = firstDir; d < lastDir; ++d) {
                    int ff = f + dirs[d][0], rr = r + dirs[d][1];
                    while (free(ff, rr)) {
                        push(s, square(ff, rr));
                        ff += dirs[d][0];
                        rr += dirs[d][1];
                    }
                    if (enemy(ff, rr)) push(s, square(ff, rr));
                }
            }
        }
    }
}

Pos play(const Pos& p, const Mv& m) {
    Pos n = p;
    const char piece = p.sq[m.from];
    const bool w = p.whiteToMove;
    const int colour = w ? 0 : 1;
    n.sq[m.to] = m.promo ? (w ? static_cast<char>(std::toupper(m.promo)) : m.promo) : piece;
    n.sq[m.from] = '.';
    n.ep = -1;
    const int ff = m.from % 8, fr = m.from / 8, tf = m.to % 8, tr = m.to / 8;
    if (kindOf(piece) == 'p') {
        // Reads the old position's ep, as the copy's is already cleared. The captured pawn stands
        // on the target's file and the mover's starting rank: e5 to d6 removes d5.
        if (m.to == p.ep) n.sq[square(tf, fr)] = '.';
        // For e2e4 the ranks are 1 and 3, so the square passed is on rank 2: e3.
        if (tr - fr == 2 || fr - tr == 2) n.ep = square(ff, (fr + tr) / 2);
    }
    if (kindOf(piece) == 'k') {
        // Only castling moves a king two files. The rook goes from h to f when the king lands on
        // g, otherwise from a to d.
        if (tf - ff == 2 || ff - tf == 2) {
            const int rookFrom = tf == 6 ? 7 : 0, rookTo = tf == 6 ? 5 : 3;
            n.sq[square(rookTo, fr)] = n.sq[square(rookFrom, fr)];
            n.sq[square(rookFrom, fr)] = '.';
        } else {
            // Castling can leave this flag alone: the king returns to its e-file square only by
            // ordinary moves, which set it.
            n.flags[colour].kingMoved = true;
        }
        n.rights[colour * 2] = n.rights[colour * 2 + 1] = false;
    }
    if (kindOf(piece) == 'r') {
        if (ff == 7) n.flags[colour].kingRookMoved = true;
        if (ff == 0) n.flags[colour].queenRookMoved = true;
    }
    // Standard rights go with a move from or to a corner.
    for (int sq : {m.from, m.to}) {
        // Testing the target too takes the right away when a rook is captured at home, as on h1,
        // though the engine's flags stay.
        if (sq == square(7, 0)) n.rights[0] = false;
        if (sq == square(0, 0)) n.rights[1] = false;
        if (sq == square(7, 7)) n.rights[2] = false;
        if (sq == square(0, 7)) n.rights[3] = false;
    }
    n.whiteToMove = !w;
    return n;
}

void walk(const Pos& p, int depth, bool standard, bool engine, ReferenceCounts& counts) {
    if (depth == 0) {
        // Each bool adds 1 or 0, so a leaf may count in one tree only.
        counts.standard += standard;
        counts.engine += engine;
        return;
    }
    std::vector<Mv> moves;
    moves.reserve(64);
    pseudoMoves(p, moves);
    for (const Mv& m : moves) {
        const bool s = standard && m.standard;
        const bool e = engine && m.engine;
        if (!s && !e) continue;
        const Pos n = play(p, m);
        const int king = kingSquare(n, p.whiteToMove);
        // The mover is still p's side, since play has passed the turn in n. A board without that
        // king skips the test.
        if (king >= 0 && attackedBy(n, king, !p.whiteToMove)) continue;
        walk(n, depth - 1, s, e, counts);
    }
}

}  // namespace

ReferenceCounts referencePerft(const std::string& fen, int depth) {
    ReferenceCounts counts;
    // Depth must not be negative, as the walk stops at exactly 0; depth 0 counts the position
    // itself once in each tree.
    walk(parse(fen), depth, true, true, counts);
    return counts;
}

}  // namespace vantrell::testing
