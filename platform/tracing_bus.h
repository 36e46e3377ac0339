#pragma once
// A port bus decorator that writes every access, one line each: "out PORT VALUE" or
// "in PORT VALUE", hexadecimal with 0x. A sequence of writes and a status poll are
// traced access by access; with nothing to trace they go to the inner bus whole.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/port_bus.h"

namespace ccd {

class TracingBus final : public PortBus {
 public:
  struct Access {
    bool is_out = false;
    uint16_t port = 0;
    uint8_t value = 0;
  };
  // file may be null: then accesses are only kept in memory (when keep is true).
  TracingBus(PortBus& inner, std::FILE* file, bool keep = false);
  void out(uint16_t port, uint8_t value) override;
  uint8_t in(uint16_t port) override;
  void out_sequence(const PortWrite* writes, size_t count) override;
  PollOutcome poll_until(const PortPoll& poll, const PollBound& bound, const Clock& clock) override;
  size_t run(std::span<const PortStep> steps, uint8_t* reads, const PollBound& bound,
             const Clock& clock) override;
  const std::vector<Access>& accesses() const { return accesses_; }
  void clear() { accesses_.clear(); }

 private:
  bool tracing() const { return file_ != nullptr || keep_; }

  PortBus& inner_;
  std::FILE* file_;
  bool keep_;
  std::vector<Access> accesses_;
};

}  // namespace ccd
