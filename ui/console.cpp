#include "app/station.h"
#include "ui/text.h"

namespace ccd {

void console_print(Station& s, std::string_view text) {
  s.gfx.console_write(text);
  s.platform.transcript.record("console", text);
}

}  // namespace ccd
