#include <string>

#include "app/station.h"
#include "ui/text.h"

namespace ccd {

void console_print(Station& s, std::string_view text) {
  s.gfx.console_write(text);
  s.platform.transcript.record("console", text);
}

void console_print_clipped(Station& s, std::string_view text, size_t columns,
                           RowOverflow overflow) {
  std::string shown;
  size_t row_length = 0;
  for (char c : text) {
    if (c == '\n') {
      row_length = 0;
    } else if (row_length == columns && overflow == RowOverflow::wrap) {
      shown += '\n';
      row_length = 1;
    } else if (row_length++ >= columns) {
      continue;
    }
    shown += c;
  }
  s.gfx.console_write(shown);
  s.platform.transcript.record("console", text);
}

}  // namespace ccd
