/*
 * Gives host routines made-up far addresses and finds them again from the vectors. A routine is
 * first declared to get its address, which can then be set into a vector; the lookup compares that
 * vector with the declared addresses and yields nothing when none matches.
 */
#include "platform/pc/interrupt_vectors.h"

namespace vantrell {
namespace {

// Our routines live in one code segment, 16 bytes apart.
constexpr std::uint16_t handlerSegment = 0x1000;
constexpr std::uint16_t firstHandlerOffset = 0x0100;

}  // namespace

InterruptVectorTable::InterruptVectorTable() {
    for (int n = 0; n < 256; ++n) vectors_[n] = biosDefault(static_cast<std::uint8_t>(n));
}

FarPointer InterruptVectorTable::biosDefault(std::uint8_t number) {
    return FarPointer{0xF000, static_cast<std::uint16_t>(0xE000 + 4 * number)};
}

FarPointer InterruptVectorTable::declare(InterruptRoutine routine, void* context) {
    for (const Declared& d : declared_) {
        if (d.target.routine == routine && d.target.context == context) return d.address;
    }
    // The list only grows, so its size picks an unused slot: 1000:0100, then 1000:0110.
    const FarPointer address{
        handlerSegment, static_cast<std::uint16_t>(firstHandlerOffset + 16 * declared_.size())};
    declared_.push_back(Declared{address, Target{routine, context}});
    return address;
}

std::optional<InterruptVectorTable::Target> InterruptVectorTable::target(
    std::uint8_t number) const {
    for (const Declared& d : declared_) {
        if (d.address == vectors_[number]) return d.target;
    }
    return std::nullopt;
}

}  // namespace vantrell
