// Error out-parameters. A function that can fail and says why takes
// `std::string* error` as its last parameter: on failure it writes a one-line
// reason there, unless error is null (the caller does not want it); on success it
// leaves it alone.
#pragma once

#include <string>
#include <utility>

namespace vantrell {

// Writes text to *error when error is not null.
inline void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

}  // namespace vantrell
