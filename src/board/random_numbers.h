// Where the set-ups and the opening book draw their random numbers from.
#pragma once

namespace vantrell {

class RandomNumbers {
  public:
    virtual ~RandomNumbers() = default;
    // Starts the numbers afresh from the time of day.
    virtual void seedRandom() = 0;
    // A number with 0 <= value < n.
    virtual int random(int n) = 0;
};

}  // namespace vantrell
