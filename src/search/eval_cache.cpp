/*
 * Allocates, fills and empties the table of scored positions; once emptied, it is allocated afresh
 * by the next lookup made while enabled.
 */
#include "search/eval_cache.h"

namespace vantrell {

void EvalCache::allocate() {
    // indexOf yields 16 bits, 0 to 65535, so each index has its entry.
    entries_.assign(std::size_t{1} << indexBits, Entry{});
}

void EvalCache::keep(Entry& slot, const EvalKey& key, bool inCheck, std::int32_t score) {
    slot.codeBits = key.codeBits;
    slot.nonPawnMaterial = key.nonPawnMaterial;
    slot.score = score;
    slot.kings = key.kings;
    slot.state = key.state;
    slot.flags = static_cast<std::uint8_t>(filledFlag | (inCheck ? inCheckFlag : 0));
}

void EvalCache::setEnabled(bool on) {
    enabled_ = on;
    if (!on) entries_ = {};
}

}  // namespace vantrell
