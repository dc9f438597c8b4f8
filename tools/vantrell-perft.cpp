// vantrell-perft [--divide] DEPTH FEN
//
// Counts the leaf nodes of the move tree the search walks from a position, as a
// check on move generation, make and unmake. With --divide it prints each legal
// root move with its count first. Then a line with the speed, and last the total.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "board/position.h"
#include "search/perft.h"
#include "search/search_tables.h"
#include "search/setup.h"

namespace {

constexpr const char* usage = "usage: vantrell-perft [--divide] DEPTH FEN";

int fail(const std::string& message) {
    std::fprintf(stderr, "vantrell-perft: %s\n", message.c_str());
    return 2;
}

// The promotion piece as a lower-case letter after the coordinates, as UCI writes it.
char promotionLetter(vantrell::PieceCode piece) {
    constexpr char letters[7] = {'\0', '\0', 'r', 'b', 'n', 'q', '\0'};
    return letters[vantrell::pieceKind(piece)];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vantrell;
    bool divide = false;
    int arg = 1;
    if (arg < argc && std::string_view(argv[arg]) == "--divide") {
        divide = true;
        ++arg;
    }
    if (argc - arg < 2) return fail(usage);

    const std::string depthText = argv[arg++];
    char* end = nullptr;
    const long depth = std::strtol(depthText.c_str(), &end, 10);
    if (depthText.empty() || *end != '\0' || depth < 1 || depth > maxPly) {
        return fail("depth must be a number from 1 to " + std::to_string(maxPly));
    }

    // The FEN may come as one argument or as its fields one by one.
    std::string fen = argv[arg++];
    for (; arg < argc; ++arg) fen += std::string(" ") + argv[arg];

    struct Searcher {
        Position pos;
        SearchTables tables;
    };
    auto searcher = std::make_unique<Searcher>();
    std::string error;
    if (!readFen(fen, searcher->pos, searcher->tables, &error)) return fail(error);

    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    if (divide) {
        auto counts = std::make_unique<RootMoveCounts>();
        const int n =
            perftDivide(searcher->pos, searcher->tables, static_cast<int>(depth), *counts);
        for (int i = 0; i < n; ++i) {
            const RootMoveCount& c = (*counts)[static_cast<std::size_t>(i)];
            std::string text = coordText(c.move).str();
            if (c.promotion != Empty) text += promotionLetter(c.promotion);
            std::printf("%s: %llu\n", text.c_str(), static_cast<unsigned long long>(c.nodes));
            total += c.nodes;
        }
    } else {
        total = perft(searcher->pos, searcher->tables, static_cast<int>(depth));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double nps = seconds > 0 ? static_cast<double>(total) / seconds : 0.0;
    std::printf("time: %.3f s  nodes/second: %.0f\n", seconds, nps);
    std::printf("%llu\n", static_cast<unsigned long long>(total));
    return 0;
}
