#include "ui/keys.h"

#include "app/startup.h"
#include "app/station.h"

namespace ccd {

bool key_waiting(Station& s) { return s.platform.keyboard.key_waiting(); }

int wait_key(Station& s) {
  int code = s.platform.keyboard.read_key();
  if (code == key::alt_x) {
    leave_graphics(s);
    throw StationExit{0};
  }
  return code;
}

void flush_keys(Station& s) {
  while (key_waiting(s)) wait_key(s);
}

namespace {
void tone(Station& s, int frequency_hz, uint32_t ms) {
  s.platform.speaker.on(frequency_hz);
  s.clock().delay_ms(ms);
  s.platform.speaker.off();
}
}  // namespace

void beep_alert(Station& s) {
  s.platform.transcript.record("beep", "alert");
  tone(s, 400, 63);
  tone(s, 600, 63);
}

void beep_done(Station& s) {
  s.platform.transcript.record("beep", "done");
  tone(s, 1000, 40);
  s.platform.speaker.on(1500);
  s.clock().delay_ms(40);
  s.platform.speaker.on(2000);  // straight on, no silence between
  s.clock().delay_ms(40);
  s.platform.speaker.off();
}

void beep_tick(Station& s) {
  s.platform.transcript.record("beep", "tick");
  tone(s, 80, 5);
}

}  // namespace ccd
