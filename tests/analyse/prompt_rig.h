#pragma once
// A headless station whose keys are typed while the tool waits, unless marked as
// typed ahead: key_waiting then tells the tool whether the user was quicker than it.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/station.h"
#include "camsim/sim_board.h"

namespace ccd::testing {

class TypedKeyboard final : public Keyboard {
 public:
  void type(int code, bool ahead = false) { keys_.push_back({code, ahead}); }
  bool key_waiting() override { return !keys_.empty() && keys_.front().ahead; }
  void wait_until_key_waiting() override {}
  int read_key() override {
    if (keys_.empty()) return key::alt_x;
    const int code = keys_.front().code;
    keys_.pop_front();
    return code;
  }

 private:
  struct Key {
    int code;
    bool ahead;
  };
  std::deque<Key> keys_;
};

class PromptRig {
 public:
  explicit PromptRig(Adapter adapter) : graphics_(adapter) {
    board_ = std::make_unique<SimBoard>(SimConfig{}, clock_);
    station_ = std::make_unique<Station>(platform_, *board_, messages_en);
    start_station(*station_, "ccdstation", {});
  }
  Station& station() { return *station_; }
  Graphics& graphics() { return graphics_; }
  TypedKeyboard& keyboard() { return keyboard_; }
  std::vector<std::string> messages() const { return transcript_.texts("message"); }

 private:
  VirtualClock clock_;
  TypedKeyboard keyboard_;
  RecordingSpeaker speaker_{clock_};
  Transcript transcript_;
  Graphics graphics_;
  Platform platform_{graphics_, keyboard_, speaker_, clock_, transcript_};
  std::unique_ptr<SimBoard> board_;
  std::unique_ptr<Station> station_;
};

}  // namespace ccd::testing
