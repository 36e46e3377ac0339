// The SDL2 window host. The station runs on the main thread; SDL is touched only from
// the keyboard calls, the clock's waits and the exit. The window shows a new picture
// only when the screen changed, at most once per display refresh, and only where the
// program waits (for a key, or in a delay with time to spare before its end), so
// drawing the window never lengthens a delay; between pictures it sleeps in the event
// wait. The picture goes to the window's own surface, scaled here, without a GPU
// renderer. The tone generator runs on SDL's audio thread and shares only atomics
// with the station.
#define SDL_MAIN_HANDLED
#include "host/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/host_texts.h"
#include "host/window_picture.h"
#include "platform/script_keyboard.h"
#include "platform/speaker.h"

namespace ccd {

namespace {

constexpr int window_width = 960;
constexpr int window_height = 720;
constexpr int default_refresh_hz = 60;     // when the display does not say
constexpr uint32_t idle_wait_ms = 1000;    // nothing to do: sleep in the event wait
constexpr uint32_t script_check_ms = 100;  // a closed window is noticed this soon
// The event wait counts whole milliseconds, so the last one of a delay is slept
// without events and the delay ends on time.
constexpr uint64_t delay_tail_us = 1000;
// A program busy without waiting still shows its screen this often: a glance at the
// keyboard presents a picture older than this.
constexpr uint64_t stale_picture_us = 100'000;

uint64_t steady_us() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// PC scan codes of the letter keys, for Alt + letter (Alt-X is 256 + 45 = 301).
int letter_scan_code(SDL_Keycode sym) {
  static constexpr int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (sym < SDLK_a || sym > SDLK_z) return 0;
  return codes[sym - SDLK_a];
}

// A character of the Latin script or below it: ASCII, the accented Latin letters
// (Latin-1 to Latin Extended-B, IPA, Latin Extended Additional).
bool latin_or_below(SDL_Keycode sym) { return sym < 0x370 || (sym >= 0x1E00 && sym <= 0x1EFF); }

// The letter of Alt + letter: the one the layout puts on the key, or, where that is no
// Latin letter (a Cyrillic or Greek layout), the one at the key's place, as a PC's
// scan codes are. An accented Latin letter keeps to its own key: Turkish F and Neo put
// "ö" where the US layout has X, and their x elsewhere.
int alt_letter_scan_code(const SDL_Keysym& keysym) {
  if (int scan = letter_scan_code(keysym.sym); scan != 0) return scan;
  if (latin_or_below(keysym.sym) || keysym.scancode < SDL_SCANCODE_A ||
      keysym.scancode > SDL_SCANCODE_Z)
    return 0;
  return letter_scan_code(SDLK_a + (keysym.scancode - SDL_SCANCODE_A));
}

// The key code of a key that gives no text: the control keys as their characters,
// the cursor block and function keys as 256 + scan code. 0: not a key of the station.
int special_key_code(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::enter;
    case SDLK_ESCAPE: return key::esc;
    case SDLK_BACKSPACE: return key::backspace;
    case SDLK_TAB: return 9;
    case SDLK_UP: return key::up;
    case SDLK_DOWN: return key::down;
    case SDLK_LEFT: return key::left;
    case SDLK_RIGHT: return key::right;
    case SDLK_PAGEUP: return key::page_up;
    case SDLK_PAGEDOWN: return key::page_down;
    case SDLK_HOME: return 256 + 71;
    case SDLK_END: return 256 + 79;
    case SDLK_INSERT: return 256 + 82;
    case SDLK_DELETE: return 256 + 83;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return 256 + 59 + static_cast<int>(sym - SDLK_F1);
  return 0;
}

// The keypad with Num Lock off is a second cursor block: its keys give the codes of the
// keys printed on them. With Num Lock on they type digits, which come as text.
int keypad_cursor_code(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8: return key::up;
    case SDLK_KP_2: return key::down;
    case SDLK_KP_4: return key::left;
    case SDLK_KP_6: return key::right;
    case SDLK_KP_9: return key::page_up;
    case SDLK_KP_3: return key::page_down;
    case SDLK_KP_7: return special_key_code(SDLK_HOME);
    case SDLK_KP_1: return special_key_code(SDLK_END);
    case SDLK_KP_0: return special_key_code(SDLK_INSERT);
    case SDLK_KP_PERIOD: return special_key_code(SDLK_DELETE);
    default: return 0;
  }
}

// Sound through the driver SDL_AUDIODRIVER names (always honoured), else through the
// first of SDL's drivers that can have a device here. alsa-lib (behind SDL's alsa and
// sndio drivers) prints its errors on stderr when the machine has no sound card, so
// those two are tried only when there is an ALSA playback device; the file writer and
// the null driver are never picked by themselves.
bool alsa_playback_device_present() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

bool audio_driver_may_play(std::string_view name) {
  if (name == "disk" || name == "dummy") return false;
  if (name == "alsa" || name == "sndio") return alsa_playback_device_present();
  return true;
}

// The PC speaker as a square wave. on() and off() only store the frequency; the audio
// callback reads it. A tone shorter than one audio buffer (the 5 ms tick) would fall
// between two callbacks, so every tone also bumps a serial number and the callback plays
// a tone it has not seen yet for at least one buffer. An open device keeps SDL's audio
// thread waking for every buffer, even paused, so after two seconds of silence the
// device is closed (settle) and the next tone opens it again: an idle station does not
// keep the sound system busy, and the countdown's clicks a second apart keep it open.
class SquareWaveSpeaker final : public Speaker {
 public:
  SquareWaveSpeaker() = default;
  ~SquareWaveSpeaker() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    stop_driver();
  }
  SquareWaveSpeaker(const SquareWaveSpeaker&) = delete;
  SquareWaveSpeaker& operator=(const SquareWaveSpeaker&) = delete;

  // Says in one line on stderr when there is no sound.
  void open(const CommandLineTexts& texts) {
    const char* asked = SDL_getenv("SDL_AUDIODRIVER");
    if (asked && *asked) {
      if (!start_driver(nullptr))
        print_host_message(
            texts, filled(texts.no_sound_driver, {{"driver", asked}, {"reason", SDL_GetError()}}));
      return;
    }
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
      const char* name = SDL_GetAudioDriver(i);
      if (name && audio_driver_may_play(name) && start_driver(name)) return;
    }
    print_host_message(texts, texts.no_sound_device);
  }

  void on(int frequency_hz) override {
    latched_hz_.store(frequency_hz);
    frequency_hz_.store(frequency_hz);
    tone_serial_.fetch_add(1);
    if (audio_started_ && device_ == 0 && !open_device()) stop_driver();  // silent from now on
  }
  void off() override { frequency_hz_.store(0); }

  // Closes the device once it has played only silence for a while.
  void settle() {
    if (device_ == 0 || frequency_hz_.load() != 0 || silent_buffers_.load() < settle_buffers)
      return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

 private:
  // name null: the driver SDL_AUDIODRIVER names.
  bool start_driver(const char* name) {
    if (SDL_AudioInit(name) != 0) return false;
    audio_started_ = true;
    if (open_device()) return true;
    stop_driver();
    return false;
  }

  void stop_driver() {
    if (!audio_started_) return;
    SDL_AudioQuit();
    audio_started_ = false;
  }

  bool open_device() {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;
    want.callback = &SquareWaveSpeaker::fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    sample_rate_ = have.freq;
    silent_buffers_.store(0);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  static void fill(void* userdata, Uint8* stream, int length) {
    static_cast<SquareWaveSpeaker*>(userdata)->render(reinterpret_cast<int16_t*>(stream),
                                                      length / 2);
  }

  void render(int16_t* samples, int count) {
    int hz = frequency_hz_.load();
    uint32_t serial = tone_serial_.load();
    if (hz <= 0 && serial != seen_serial_) hz = latched_hz_.load();
    seen_serial_ = serial;
    if (hz <= 0 || sample_rate_ <= 0) {
      std::fill(samples, samples + count, int16_t{0});
      silent_buffers_.fetch_add(1);
      return;
    }
    silent_buffers_.store(0);
    double step = static_cast<double>(hz) / sample_rate_;
    for (int i = 0; i < count; ++i) {
      samples[i] = phase_ < 0.5 ? amplitude : -amplitude;
      phase_ += step;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
  }

  static constexpr int16_t amplitude = 3000;
  static constexpr int settle_buffers = 345;  // about 2 s of silence
  std::atomic<int> frequency_hz_{0};
  std::atomic<int> latched_hz_{0};
  std::atomic<uint32_t> tone_serial_{0};
  std::atomic<int> silent_buffers_{0};
  SDL_AudioDeviceID device_ = 0;
  int sample_rate_ = 0;
  bool audio_started_ = false;  // a driver is running; main thread only
  // Touched only by the audio thread.
  uint32_t seen_serial_ = 0;
  double phase_ = 0.0;
};

enum class WindowOpen { opened, failed };

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The window and the picture on its surface; the event handling and the keys typed.
class SdlWindow {
 public:
  explicit SdlWindow(const Graphics& graphics) : graphics_(graphics) {}
  ~SdlWindow() {
    shadow_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowOpen open(std::string& error) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(error);
    if (only_an_invisible_display()) {
      error = "no display";
      return WindowOpen::failed;
    }
    prefer_direct_framebuffer();
    window_ =
        SDL_CreateWindow("ccdstation", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width,
                         window_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail(error);
    read_refresh_rate();
    SDL_StartTextInput();
    return WindowOpen::opened;
  }

  // A glance: handles every event that is there and presents only a picture that has
  // been owed for long. Never blocks.
  void poll() {
    handle_events();
    if (picture_owed() && steady_us() - last_present_us_ >= stale_picture_us) present();
  }

  // A key wait: presents the picture when a frame is due, then sleeps until an event
  // arrives or the time is up (sooner when a picture is owed).
  void wait(uint32_t timeout_ms) {
    if (frame_due()) present();
    if (picture_owed()) timeout_ms = std::min(timeout_ms, ms_until_frame_due());
    wait_events(timeout_ms);
  }

  // A delay of the real clock until when_us: spent waiting on events up to its last
  // millisecond, presenting a picture only if that ends before then.
  void wait_until(const Clock& clock, uint64_t when_us) {
    for (;;) {
      const uint64_t now = clock.now_us();
      if (now + delay_tail_us >= when_us) return;
      const uint64_t spare_us = when_us - delay_tail_us - now;
      const bool fits = 2 * present_cost_us_ < spare_us;
      if (fits && frame_due()) {
        present();
        continue;
      }
      uint64_t wait_ms = spare_us / 1000;
      if (fits && picture_owed()) wait_ms = std::min<uint64_t>(wait_ms, ms_until_frame_due());
      if (wait_ms == 0) return;
      wait_events(static_cast<uint32_t>(std::min<uint64_t>(wait_ms, idle_wait_ms)));
    }
  }

  // Called on every event check, for the housekeeping of other parts of the host.
  void set_pump_hook(std::function<void()> hook) { on_pump_ = std::move(hook); }

  bool quit_requested() const { return quit_requested_; }
  bool has_key() const { return !keys_.empty(); }
  int take_key() {
    int code = keys_.front();
    keys_.pop_front();
    return code;
  }

 private:
  // Without a real display SDL falls back to its drivers that show nothing; a window
  // there would run unseen for ever. They count only when asked for by name.
  static bool only_an_invisible_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    std::string name(driver);
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
  }

  // On X11 the window surface is then a shared-memory image that the server copies;
  // otherwise SDL keeps it on an OpenGL texture, which on a machine without a GPU (Xvfb)
  // is Mesa's llvmpipe and its threads. SDL_FRAMEBUFFER_ACCELERATION set by the user wins.
  static void prefer_direct_framebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11")
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  void read_refresh_rate() {
    SDL_DisplayMode mode{};
    int refresh_hz = default_refresh_hz;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
      refresh_hz = mode.refresh_rate;
    frame_interval_us_ = 1'000'000 / static_cast<uint64_t>(refresh_hz);
  }

  WindowOpen fail(std::string& error) {
    error = SDL_GetError();
    return WindowOpen::failed;
  }

  void wait_events(uint32_t timeout_ms) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<uint32_t>(timeout_ms, 1))))
      handle(event);
    handle_events();
  }

  void handle_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // A right Alt + X that brought no text with it is the plain Alt-X.
    if (right_alt_x_) keys_.push_back(key::alt_x);
    right_alt_x_ = false;
    if (on_pump_) on_pump_();
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: quit_requested_ = true; break;
      case SDL_KEYDOWN: handle_key(event.key.keysym); break;
      case SDL_TEXTINPUT: handle_text(event.text.text); break;
      case SDL_WINDOWEVENT: handle_window_event(event.window); break;
      default: break;
    }
  }

  // Any change of the window (shown, exposed, resized) asks for the picture again.
  void handle_window_event(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_CLOSE) quit_requested_ = true;
    if (event.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) read_refresh_rate();
    force_repaint_ = true;
  }

  // Alt + letter is the left Alt key's. The right one is AltGr on many layouts, where
  // it types characters (AltGr + X is "#" in Czech, "ź" in Polish), so from there only
  // Alt-X counts, and only where it types no other character: the key's text decides.
  void handle_key(const SDL_Keysym& keysym) {
    const int scan = alt_letter_scan_code(keysym);
    if (scan != 0 && (keysym.mod & KMOD_LALT)) {
      keys_.push_back(256 + scan);
      return;
    }
    if (scan == key::alt_x - 256 && (keysym.mod & KMOD_RALT)) {
      right_alt_x_ = true;
      return;
    }
    if (int code = special_key_code(keysym.sym); code != 0) keys_.push_back(code);
    if ((keysym.mod & KMOD_NUM) == 0) {
      if (int code = keypad_cursor_code(keysym.sym); code != 0) keys_.push_back(code);
    }
  }

  // Printable characters come as text, so the keyboard layout is the user's own. Text
  // typed with the left Alt or Ctrl held is not a character for the station.
  void handle_text(const char* text) {
    if (right_alt_x_) {
      right_alt_x_ = false;
      if (std::string_view(text) == "x" || std::string_view(text) == "X") {
        keys_.push_back(key::alt_x);
        return;
      }
    }
    if (SDL_GetModState() & (KMOD_LALT | KMOD_CTRL)) return;
    for (const char* c = text; *c; ++c) {
      unsigned char byte = static_cast<unsigned char>(*c);
      if (byte >= 32 && byte < 127) keys_.push_back(byte);
    }
  }

  bool picture_owed() const {
    return force_repaint_ || graphics_.generation() != shown_generation_;
  }
  bool frame_due() const {
    return picture_owed() && steady_us() - last_present_us_ >= frame_interval_us_;
  }
  uint32_t ms_until_frame_due() const {
    const uint64_t since = steady_us() - last_present_us_;
    if (since >= frame_interval_us_) return 0;
    return static_cast<uint32_t>((frame_interval_us_ - since + 999) / 1000);
  }

  void present() {
    const uint64_t start_us = steady_us();
    if (draw_picture() == WindowOpen::opened && SDL_UpdateWindowSurface(window_) == 0) {
      shown_generation_ = graphics_.generation();
      force_repaint_ = false;
    }
    last_present_us_ = steady_us();
    present_cost_us_ = last_present_us_ - start_us;
  }

  // The screen scaled onto the window surface; through a 32-bit copy when the
  // surface has pixels of another size.
  WindowOpen draw_picture() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return WindowOpen::failed;
    SDL_Surface* canvas = surface->format->BytesPerPixel == 4 ? surface : shadow_of(*surface);
    if (!canvas || SDL_LockSurface(canvas) != 0) return WindowOpen::failed;
    const IndexedScreen screen{graphics_.pixels(), graphics_.width(), graphics_.height()};
    const PixelTarget target{static_cast<uint32_t*>(canvas->pixels), canvas->pitch, canvas->w,
                             canvas->h};
    scaler_.draw(screen, colors_in(*canvas->format), SDL_MapRGB(canvas->format, 0, 0, 0), target);
    SDL_UnlockSurface(canvas);
    if (canvas != surface && SDL_BlitSurface(canvas, nullptr, surface, nullptr) != 0)
      return WindowOpen::failed;
    return WindowOpen::opened;
  }

  SDL_Surface* shadow_of(const SDL_Surface& surface) {
    if (!shadow_ || shadow_->w != surface.w || shadow_->h != surface.h)
      shadow_.reset(
          SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_RGB888));
    return shadow_.get();
  }

  // The palette's 6-bit components as pixels of the surface.
  ColorTable colors_in(const SDL_PixelFormat& format) const {
    ColorTable colors{};
    const auto& palette = graphics_.palette();
    for (size_t i = 0; i < colors.size(); ++i)
      colors[i] = SDL_MapRGB(&format, eight_bit(palette[i].r), eight_bit(palette[i].g),
                             eight_bit(palette[i].b));
    return colors;
  }

  const Graphics& graphics_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SDL_Surface, SurfaceFree> shadow_;
  LetterboxScaler scaler_;
  uint64_t frame_interval_us_ = 1'000'000 / default_refresh_hz;
  uint64_t shown_generation_ = ~uint64_t{0};
  bool force_repaint_ = true;
  uint64_t last_present_us_ = 0;
  uint64_t present_cost_us_ = 0;
  bool quit_requested_ = false;
  bool right_alt_x_ = false;  // right Alt + X pressed; its text, if any, not yet seen
  std::deque<int> keys_;
  std::function<void()> on_pump_;
};

// The program clock of the station seen through the window: a delay on the real clock
// is spent waiting on window events until its deadline, so the window keeps answering;
// on the virtual clock the events are looked at once and time jumps. Only the station
// uses it (its delays and key waits); the simulated board reads the base clock.
class WindowClock final : public Clock {
 public:
  WindowClock(Clock& inner, ClockKind kind, SdlWindow& window)
      : inner_(inner), real_(kind == ClockKind::real), window_(window) {}
  uint64_t now_us() const override { return inner_.now_us(); }
  void spend_us(uint64_t us) override { inner_.spend_us(us); }
  int64_t utc_us(uint64_t program_us) const override { return inner_.utc_us(program_us); }
  void sleep_until_us(uint64_t when_us) override {
    if (real_) {
      window_.wait_until(inner_, when_us);
    } else {
      window_.poll();
    }
    inner_.sleep_until_us(when_us);
  }
  bool real() const { return real_; }

 private:
  Clock& inner_;
  bool real_;
  SdlWindow& window_;
};

// The keys of the window, after the key script when there is one. Closing the window
// is Alt-X from then on.
class WindowKeyboard final : public Keyboard {
 public:
  WindowKeyboard(SdlWindow& window, WindowClock& clock, ScriptKeyboard* script)
      : window_(window), clock_(clock), script_(script) {}

  bool key_waiting() override {
    window_.poll();
    if (window_.quit_requested()) return true;
    if (script_active()) {
      const bool waiting = script_->key_waiting();
      // A screenshot that ends the script uses it up: from then on the keys are the
      // window's, and none may be taken before one is typed.
      if (!script_->used_up()) return waiting;
    }
    return window_.has_key();
  }

  int read_key() override {
    wait_until_key_waiting();
    if (window_.quit_requested()) return key::alt_x;
    if (script_active()) return script_->read_key();
    return window_.take_key();
  }

  void wait_until_key_waiting() override {
    while (!key_waiting()) {
      if (script_active())
        wait_for_script();
      else
        window_.wait(idle_wait_ms);
    }
  }

 private:
  // Keys typed while the script runs are not the script's; they are dropped.
  bool script_active() {
    if (!script_ || script_->used_up()) return false;
    while (window_.has_key()) window_.take_key();
    return true;
  }

  void wait_for_script() {
    uint64_t now = clock_.now_us();
    uint64_t due = script_->due_us();
    if (!clock_.real()) {
      clock_.sleep_until_us(due);
      return;
    }
    uint64_t ms = due > now ? (due - now + 999) / 1000 : 0;
    window_.wait(static_cast<uint32_t>(std::min<uint64_t>(ms, script_check_ms)));
  }

  SdlWindow& window_;
  WindowClock& clock_;
  ScriptKeyboard* script_;
};

}  // namespace

int run_window(const HostOptions& options, const StationRunner& run) {
  Graphics graphics(options.adapter);
  SdlWindow window(graphics);
  std::string error;
  const CommandLineTexts& texts = options.messages->command_line;
  if (window.open(error) == WindowOpen::failed) {
    print_host_message(texts, filled(texts.no_window, {{"reason", error}}));
    return exit_cannot_start;
  }
  HostClocks clocks(options.clock);
  WindowClock clock(clocks.program(), options.clock, window);
  HostSession session(options);
  // The simulated board reads the time on many port accesses: the base clock, with
  // nothing of the window in between.
  if (session.open(clocks, error) == SessionOpen::failed) {
    print_host_message(texts, error);
    return exit_cannot_start;
  }
  std::unique_ptr<ScriptKeyboard> script;
  if (!options.keys_path.empty())
    script = std::make_unique<ScriptKeyboard>(
        options.key_script, clock,
        [&](const std::string& path) { session.take_screenshot(graphics, path); });
  WindowKeyboard keyboard(window, clock, script.get());
  SquareWaveSpeaker speaker;
  speaker.open(texts);
  window.set_pump_hook([&speaker] { speaker.settle(); });
  Keyboard& keys = session.keyboard(keyboard, clock);  // recorded with --record
  Platform platform{graphics, keys, speaker, clock, session.transcript(), session.guide_log()};
  int status = run(platform, session.bus());
  speaker.off();
  window.set_pump_hook(nullptr);
  return session.finish(status, graphics);
}

}  // namespace ccd
