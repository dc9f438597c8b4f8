// What the evaluation found for the positions it met, kept for when the search
// meets them again: at a depth of five or more most leaves are positions already
// scored, reached by other move orders or in the iteration before. An entry holds
// the whole position it was found for, so an answer is never taken for another
// position; what depends on more than the position (the mobility counted by the
// last generations, the repetition rule) is not kept but worked out each time.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "board/attack_sets.h"

namespace vantrell {

// A position as the evaluation sees it: the board as four sets (White's pieces,
// and one set per bit of the piece kinds, 1 to 6, so that every square's piece is
// known); the side to move and the castling flags; the kings' squares; and the
// non-pawn material of the think's root, which sets the phase.
struct EvalKey {
    std::array<Bitboard, 4> codeBits{};
    std::int32_t nonPawnMaterial = 0;
    std::array<std::uint8_t, 4> kings{};  // White's file and row, then Black's
    std::uint8_t state = 0;               // side to move and castling flags
};

inline EvalKey evalKey(const Position& pos, const PieceSets& pieces) {
    EvalKey key;
    key.codeBits = boardCodeBits(pieces);
    key.nonPawnMaterial = pos.nonPawnMaterial;
    key.kings = {pos.kingFile[White], pos.kingRow[White], pos.kingFile[Black], pos.kingRow[Black]};
    key.state = static_cast<std::uint8_t>((pos.sideToMove == White ? 1 : 0) |
                                          (pos.hasCastled[White] ? 2 : 0) |
                                          (pos.hasCastled[Black] ? 4 : 0));
    return key;
}

class EvalCache {
  public:
    // 2^16 entries of one cache line each: 4 MB, taken at the first search (a
    // larger store keeps more but waits longer for memory).
    static constexpr int indexBits = 16;

    struct alignas(64) Entry {
        std::array<Bitboard, 4> codeBits;
        std::int32_t nonPawnMaterial;
        std::int32_t score;  // the score without mobility, when not in check
        std::array<std::uint8_t, 4> kings;
        std::uint8_t state;
        std::uint8_t flags;  // filled, and the side to move in check

        bool holds(const EvalKey& key) const {
            return (flags & filledFlag) != 0 && codeBits[0] == key.codeBits[0] &&
                   codeBits[1] == key.codeBits[1] && codeBits[2] == key.codeBits[2] &&
                   codeBits[3] == key.codeBits[3] && nonPawnMaterial == key.nonPawnMaterial &&
                   kings == key.kings && state == key.state;
        }
        bool inCheck() const { return (flags & inCheckFlag) != 0; }
    };

    // The entry where the position belongs: it holds the position's answer when
    // holds(key) says so, otherwise it is free to take it.
    Entry& slotFor(const EvalKey& key) {
        if (!enabled_) {
            scratch_.flags = 0;
            return scratch_;
        }
        if (entries_.empty()) allocate();
        return entries_[indexOf(key)];
    }
    // Asks the processor to fetch the position's entry while other work goes on.
    void prefetch(const EvalKey& key) const {
        if (!entries_.empty()) __builtin_prefetch(&entries_[indexOf(key)]);
    }
    static void keep(Entry& slot, const EvalKey& key, bool inCheck, std::int32_t score);

    // Off, every position is scored afresh (the tests compare the two ways).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

  private:
    static std::size_t indexOf(const EvalKey& key) {
        constexpr std::uint64_t mix = 0x9E3779B97F4A7C15ULL;
        std::uint64_t h = key.codeBits[0];
        h = (std::rotl(h, 23) ^ key.codeBits[1]) * mix;
        h = (std::rotl(h, 23) ^ key.codeBits[2]) * mix;
        h = (std::rotl(h, 23) ^ key.codeBits[3]) * mix;
        h = (std::rotl(h, 23) ^ key.state) * mix;
        return static_cast<std::size_t>(h >> (64 - indexBits));
    }
    void allocate();

    static constexpr std::uint8_t filledFlag = 1;
    static constexpr std::uint8_t inCheckFlag = 2;

    std::vector<Entry> entries_;
    Entry scratch_{};
    bool enabled_ = true;
};

}  // namespace vantrell
