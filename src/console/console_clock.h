// The console's time of day as the search core's clock.
#pragma once

#include "console/console.h"
#include "search/think_hooks.h"

namespace vantrell {

class ConsoleClock final : public Clock {
  public:
    explicit ConsoleClock(Console* console = nullptr) : console_(console) {}
    void attach(Console* console) { console_ = console; }
    // 0 without a console.
    std::int32_t hundredthsSinceMidnight() override {
        return console_ == nullptr
                   ? 0
                   : static_cast<std::int32_t>(console_->timeOfDay().totalHundredths());
    }

  private:
    Console* console_;
};

}  // namespace vantrell
