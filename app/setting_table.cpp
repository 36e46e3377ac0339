// Placeholder bodies; replaced by the real implementation.
#include "app/setting_table.h"

#include "app/station.h"

namespace ccd {

void build_setting_table(Station& /*s*/) {}
void edit_setting(Station& /*s*/, int16_t /*row*/) {}
void show_setting_value(Station& /*s*/, int16_t /*setting*/) {}
void show_time_value(Station& /*s*/, int32_t /*hundredths*/) {}
int16_t read_number(Station& /*s*/, int16_t /*digits*/) { return {}; }
int32_t read_time(Station& /*s*/) { return {}; }
int16_t read_text(Station& /*s*/, std::string& /*text*/, int16_t /*maximum*/) { return {}; }
void add_path_separator(Station& /*s*/) {}
void apply_text_color(Station& /*s*/) {}

}  // namespace ccd
