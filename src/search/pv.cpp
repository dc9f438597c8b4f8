#include "search/pv.h"

namespace vantrell {

void updatePv(PvTable& pv, int p, const Move& move, std::string_view text) {
    pv.pvMove[p][p] = move;
    pv.pvText[p][p].assign(text);
    // A node below the last ply would have no row; the search never makes one.
    const int childLength = p < maxPly ? pv.pvLength[p + 1] : p;
    pv.pvLength[p] = static_cast<std::int16_t>(childLength);
    for (int i = p + 1; i <= childLength && i <= maxPly; ++i) {
        pv.pvMove[i][p] = pv.pvMove[i][p + 1];
        pv.pvText[i][p] = pv.pvText[i][p + 1];
    }
}

int rootLineLength(const PvTable& pv) {
    return pv.pvLength[1] - 1;
}

}  // namespace vantrell
