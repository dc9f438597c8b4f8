// Where pieces reach from each square on an empty board, worked out once at
// compile time: the knight's and the king's targets and the eight rays. The attack
// maps, the check tests and the evaluation walk these lists instead of stepping
// and testing the board's edges.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace vantrell {

// Up to N squares, in the order they were found.
template <std::size_t N>
struct SquareListOf {
    std::uint8_t count = 0;
    std::array<Square, N> squares{};
};
using SquareList = SquareListOf<8>;

// Rays 0..3 run along files and rows, 4..7 along diagonals.
constexpr int firstDiagonalRay = 4;
constexpr int rayDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                     {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The squares of each ray from one square, nearest first; count 0 at the edge.
using RaySet = std::array<SquareList, 8>;

namespace geometry_detail {

constexpr int knightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                   {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kingSteps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

constexpr std::array<SquareList, 64> stepTargets(const int (&steps)[8][2]) {
    std::array<SquareList, 64> t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = squareFile(static_cast<PackedSquare>(sq));
        const int r = squareRow(static_cast<PackedSquare>(sq));
        for (const auto& s : steps) {
            if (onBoard(f + s[0], r + s[1])) {
                SquareList& list = t[static_cast<std::size_t>(sq)];
                list.squares[list.count++] = {static_cast<std::uint8_t>(f + s[0]),
                                              static_cast<std::uint8_t>(r + s[1])};
            }
        }
    }
    return t;
}

constexpr std::array<RaySet, 64> raysFromEverySquare() {
    std::array<RaySet, 64> t{};
    for (int sq = 0; sq < 64; ++sq) {
        for (int d = 0; d < 8; ++d) {
            SquareList& ray = t[static_cast<std::size_t>(sq)][static_cast<std::size_t>(d)];
            int f = squareFile(static_cast<PackedSquare>(sq)) + rayDirections[d][0];
            int r = squareRow(static_cast<PackedSquare>(sq)) + rayDirections[d][1];
            while (onBoard(f, r)) {
                ray.squares[ray.count++] = {static_cast<std::uint8_t>(f),
                                            static_cast<std::uint8_t>(r)};
                f += rayDirections[d][0];
                r += rayDirections[d][1];
            }
        }
    }
    return t;
}

// The other squares at most two files and two rows away.
constexpr std::array<SquareListOf<24>, 64> windowsOfTwo() {
    std::array<SquareListOf<24>, 64> t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int file = squareFile(static_cast<PackedSquare>(sq));
        const int row = squareRow(static_cast<PackedSquare>(sq));
        SquareListOf<24>& list = t[static_cast<std::size_t>(sq)];
        for (int f = file - 2; f <= file + 2; ++f) {
            for (int r = row - 2; r <= row + 2; ++r) {
                if (onBoard(f, r) && (f != file || r != row)) {
                    list.squares[list.count++] = {static_cast<std::uint8_t>(f),
                                                  static_cast<std::uint8_t>(r)};
                }
            }
        }
    }
    return t;
}

}  // namespace geometry_detail

// [packed square]: the squares a knight or a king reaches from it.
inline constexpr std::array<SquareList, 64> knightTargets =
    geometry_detail::stepTargets(geometry_detail::knightSteps);
inline constexpr std::array<SquareList, 64> kingTargets =
    geometry_detail::stepTargets(geometry_detail::kingSteps);

// [packed square]: the other squares within two files and two rows of it.
inline constexpr std::array<SquareListOf<24>, 64> windowOfTwo = geometry_detail::windowsOfTwo();

// [packed square][ray]
inline constexpr std::array<RaySet, 64> raysFrom = geometry_detail::raysFromEverySquare();

}  // namespace vantrell
