#pragma once
// Keyboard input with the global Alt-X exit, and the three beeps.

namespace ccd {

struct Station;

bool key_waiting(Station& s);
// The next key code. Alt-X leaves the program from here (leave_graphics, exit 0).
int wait_key(Station& s);
void flush_keys(Station& s);

void beep_alert(Station& s);
void beep_done(Station& s);
void beep_tick(Station& s);

}  // namespace ccd
