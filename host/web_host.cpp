// The web page host. The station runs as one long call into the module; whenever it waits
// (a key, a delay on the real clock, or a glance at the keyboard after a frame's time of
// work) it yields to the browser through Asyncify, which unwinds it and resumes it once
// the page's promise settles. The page side (web/station_page.js) keeps the key queue,
// the canvas and the sound; this file only calls it.
#include "host/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_texts.h"
#include "platform/script_keyboard.h"
#include "platform/speaker.h"

namespace ccd {

namespace {

// ---- The page's side, as web/station_page.js provides it on Module.ccdPage ----

EM_JS(void, page_present, (const uint8_t* rgba, int width, int height),
      { Module.ccdPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(int, page_key_count, (), { return Module.ccdPage.keyCount(); });
EM_JS(int, page_take_key, (), { return Module.ccdPage.takeKey(); });
EM_ASYNC_JS(void, page_wait_for_key, (), { await Module.ccdPage.keyArrival(); });
EM_ASYNC_JS(void, page_yield, (), { await Module.ccdPage.nextTurn(); });
EM_JS(void, page_tone_on, (int frequency_hz), { Module.ccdPage.toneOn(frequency_hz); });
EM_JS(void, page_tone_off, (), { Module.ccdPage.toneOff(); });

// A glance at the keyboard gives the browser its turn once this much wall time has gone
// by since the last turn: often enough for keys and repaints, rarely enough that the
// menu drawing (a glance after every character) keeps its speed.
constexpr double turn_interval_ms = 16.0;

// The framebuffer as the canvas shows it: palette entries of 6-bit components scaled to
// 8 bits (63 becomes 255, as in screenshots), four bytes a pixel, R G B A in memory.
class CanvasView {
 public:
  explicit CanvasView(const Graphics& graphics) : graphics_(graphics) {}

  // Hands the screen to the page when it changed since it was last shown.
  void show_if_changed() {
    if (graphics_.generation() == shown_generation_) return;
    const int width = graphics_.width(), height = graphics_.height();
    rgba_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const std::array<uint32_t, 256> colors = palette_colors();
    const uint8_t* source = graphics_.pixels();
    for (uint32_t& pixel : rgba_) pixel = colors[*source++];
    page_present(reinterpret_cast<const uint8_t*>(rgba_.data()), width, height);
    shown_generation_ = graphics_.generation();
  }

 private:
  std::array<uint32_t, 256> palette_colors() const {
    std::array<uint32_t, 256> colors{};
    const auto& palette = graphics_.palette();
    auto scale = [](uint8_t c) { return static_cast<uint32_t>(eight_bit(c)); };
    for (size_t i = 0; i < colors.size(); ++i)
      colors[i] = 0xFF000000u | scale(palette[i].b) << 16 | scale(palette[i].g) << 8 |
                  scale(palette[i].r);  // little-endian: R is the first byte
    return colors;
  }

  const Graphics& graphics_;
  std::vector<uint32_t> rgba_;
  uint64_t shown_generation_ = ~uint64_t{0};
};

// The browser's turns: before each, the canvas is brought up to date, so that what the
// page paints is the screen as the station left it.
class BrowserTurns {
 public:
  explicit BrowserTurns(CanvasView& view) : view_(view) {}

  // A turn when a frame interval has passed since the last one; otherwise nothing.
  void glance() {
    if (emscripten_get_now() - last_turn_ms_ >= turn_interval_ms) take([] { page_yield(); });
  }
  void sleep_ms(uint32_t ms) {
    take([ms] { emscripten_sleep(ms); });
  }
  // Sleeps until the page has a key (at once when it has one already).
  void wait_for_key() {
    take([] { page_wait_for_key(); });
  }

 private:
  template <typename Wait>
  void take(Wait wait) {
    view_.show_if_changed();
    wait();
    last_turn_ms_ = emscripten_get_now();
  }

  CanvasView& view_;
  double last_turn_ms_ = 0.0;
};

// The real clock whose waits are the browser's turns: the page paints and takes keys
// while an exposure is timed. (The virtual clock is used as it is: its waits take no
// time, and the keyboard's glances give the browser its turns.)
class WebClock final : public Clock {
 public:
  WebClock(Clock& inner, BrowserTurns& turns) : inner_(inner), turns_(turns) {}
  uint64_t now_us() const override { return inner_.now_us(); }
  // Real time passes by itself: the cost of a modelled operation is not kept. (Not
  // passing it on spares the simulated board's every access a second virtual call.)
  void spend_us(uint64_t) override {}
  int64_t utc_us(uint64_t program_us) const override { return inner_.utc_us(program_us); }
  void sleep_until_us(uint64_t when_us) override {
    for (uint64_t now = inner_.now_us(); now < when_us; now = inner_.now_us())
      turns_.sleep_ms(
          static_cast<uint32_t>(std::min((when_us - now + 999) / 1000, longest_sleep_ms)));
  }

 private:
  // One timer at most a day (a browser's timer takes 32 bits); longer waits take several.
  static constexpr uint64_t longest_sleep_ms = 24 * 60 * 60 * 1000;
  Clock& inner_;
  BrowserTurns& turns_;
};

// The page's keys, after the key script when there is one. Without live keys (the
// --headless option) the script's own end, Alt-X, ends the run.
class WebKeyboard final : public Keyboard {
 public:
  WebKeyboard(BrowserTurns& turns, Clock& clock, ScriptKeyboard* script, bool live)
      : turns_(turns), clock_(clock), script_(script), live_(live) {}

  bool key_waiting() override {
    turns_.glance();
    if (script_active()) {
      const bool waiting = script_->key_waiting();
      // A screenshot that ends the script uses it up: from then on the keys are the
      // page's, and none may be taken before one is typed.
      if (!live_ || !script_->used_up()) return waiting;
    }
    return page_key_count() > 0;
  }

  int read_key() override {
    wait_until_key_waiting();
    if (script_active()) return script_->read_key();
    return page_take_key();
  }

  void wait_until_key_waiting() override {
    while (!key_waiting()) {
      if (script_active())
        clock_.sleep_until_us(script_->due_us());
      else
        turns_.wait_for_key();
    }
  }

 private:
  // Keys typed while the script runs are not the script's; they are dropped.
  bool script_active() {
    if (!script_ || (live_ && script_->used_up())) return false;
    while (page_key_count() > 0) page_take_key();
    return true;
  }

  BrowserTurns& turns_;
  Clock& clock_;
  ScriptKeyboard* script_;
  bool live_;
};

class WebSpeaker final : public Speaker {
 public:
  void on(int frequency_hz) override { page_tone_on(frequency_hz); }
  void off() override { page_tone_off(); }
};

}  // namespace

int run_web(const HostOptions& options, const StationRunner& run) {
  Graphics graphics(options.adapter);
  CanvasView view(graphics);
  BrowserTurns turns(view);
  HostClocks clocks(options.clock);
  WebClock real_clock(clocks.real_clock(), turns);
  Clock& clock =
      options.clock == ClockKind::real ? static_cast<Clock&>(real_clock) : clocks.program();
  HostSession session(options);
  std::string error;
  // The simulated board gets the base clock: the virtual one as such, the real one
  // without the browser's turns in between (a modelled cost means nothing on it).
  if (session.open(clocks, error) == SessionOpen::failed) {
    print_host_message(options.messages->command_line, error);
    return exit_cannot_start;
  }
  std::unique_ptr<ScriptKeyboard> script;
  if (options.headless || !options.keys_path.empty())
    script = std::make_unique<ScriptKeyboard>(
        options.key_script, clock,
        [&](const std::string& path) { session.take_screenshot(graphics, path); });
  WebKeyboard keyboard(turns, clock, script.get(), !options.headless);
  WebSpeaker speaker;
  Keyboard& keys = session.keyboard(keyboard, clock);  // recorded with --record
  Platform platform{graphics, keys, speaker, clock, session.transcript(), session.guide_log()};
  const int status = run(platform, session.bus());
  speaker.off();
  view.show_if_changed();
  return session.finish(status, graphics);
}

}  // namespace ccd
