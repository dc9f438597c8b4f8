// vantrell-eval FEN: prints the static evaluation of a position from the side to
// move's point of view, with the terms of each piece; the last line is the score.
// The position is set up as the think driver sets it up before a search: the side
// to move plays as the computer, move 1, no mobility counted yet.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "board/position.h"
#include "eval/evaluate.h"
#include "search/search_tables.h"
#include "search/setup.h"

namespace {

using namespace vantrell;

constexpr const char* usage =
    "usage: vantrell-eval FEN\n"
    "  prints the static evaluation of the position (board, side to move, castling,\n"
    "  en passant) from the side to move's point of view; the last line is the score\n";

// Returns the arguments after the program name joined by single spaces, so that an
// unquoted FEN works as well as a quoted one.
std::string joinArguments(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

// Prints one line per piece: its square, its terms and its hanging penalty.
void printPieces(const Position& pos, const EvalBreakdown& parts) {
    std::printf("piece  terms  hanging\n");
    for (int i = 1; i <= pos.pieceCount && i <= 32; ++i) {
        const PackedSquare sq = pos.pieceSquare[i];
        const PieceCode code = pos.board[squareFile(sq)][squareRow(sq)];
        std::printf("%c %c%c  %+6d  %+7d\n", pieceLetter(code), fileLetter(squareFile(sq)),
                    rankDigit(squareRow(sq)), static_cast<int>(parts.positional[i]),
                    static_cast<int>(parts.hanging[i]));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    const std::string fen = joinArguments(argc, argv);
    if (fen.find_first_not_of(" \t") == std::string::npos) {
        std::fputs(usage, stderr);
        return 2;
    }

    Position pos;
    auto tables = std::make_unique<SearchTables>();
    std::string error;
    if (!readFen(fen, pos, *tables, &error)) {
        std::fprintf(stderr, "vantrell-eval: %s\n", error.empty() ? "bad FEN" : error.c_str());
        return 2;
    }

    EvalBreakdown parts;
    const std::int32_t score = evaluate(pos, tables->lists.mobilityCount, false, &parts);

    printPieces(pos, parts);
    std::printf("material: White %d, Black %d\n", static_cast<int>(parts.whiteMaterial),
                static_cast<int>(parts.blackMaterial));
    std::printf("phase: %s (non-pawn material %d)\n", parts.endgame ? "endgame" : "middlegame",
                static_cast<int>(pos.nonPawnMaterial));
    std::printf("score for %s to move:\n", pos.sideToMove == White ? "White" : "Black");
    std::printf("%d\n", static_cast<int>(score));
    return 0;
}
