// The five sub-menus. Each draws its menu text and then runs one item at a time until
// Esc; every item is one row naming what it does: a command, or an edit of the setting
// whose value field stands on its row (some with a follow-up). No action moves the
// highlight, so it stays on the chosen item.
#include "app/command_menus.h"

#include <limits>
#include <optional>
#include <span>
#include <string>

#include "acquire/acquire.h"
#include "acquire/autoguide.h"
#include "analyse/analyse.h"
#include "app/setting_table.h"
#include "app/startup.h"
#include "app/station.h"
#include "board/board.h"
#include "display/graphics_setup.h"
#include "display/primitives.h"
#include "files/file_commands.h"
#include "process/arith.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/text.h"

namespace ccd {

namespace {

using ItemAction = void (*)(Station& s);

enum class ClearEachSelection { no, yes };

void run_submenu(Station& s, std::string_view text, std::span<const ItemAction> items,
                 ClearEachSelection clear_each = ClearEachSelection::no) {
  draw_station_menu(s, text, menu_sub);
  for (;;) {
    const int16_t index = select_menu_item(s.terminal);
    if (clear_each == ClearEachSelection::yes) clear_message(s.terminal);
    if (index == key::esc) return;
    if (index >= 0 && static_cast<size_t>(index) < items.size())
      items[static_cast<size_t>(index)](s);
  }
}

// The setting whose value field stands on the highlighted row.
void edit_current(Station& s) { edit_setting(s, s.terminal.menu.current_item_row); }

void edit_antibloom(Station& s) {
  edit_current(s);
  // The anti-blooming line follows the new value at once.
  apply_antibloom(s.board, s.settings.antibloom, true);
}

void edit_cooler(Station& s) {
  const bool was_on = s.settings.cooler != 0;
  edit_current(s);
  if (s.settings.cooler) {
    if (!was_on) s.cooler_on_at_us = s.clock().now_us();
    cooler_on(s.board);
  } else {
    cooler_off(s.board);
  }
}

constexpr ItemAction initialize_items[] = {
    get_bias_data, get_flat_field, edit_current, get_therm_data,
    edit_current,  edit_antibloom, edit_cooler,
};

constexpr ItemAction exposure_items[] = {
    make_exposure, edit_current, edit_current, edit_current,      full_frame_focus, subframe_focus,
    edit_current,  edit_current, edit_current, autoguide_command, edit_current,
};

void draw_active(Station& s) { draw_frame(s, s.active_frame()); }

void flat_adjust_item(Station& s) {
  flat_adjust_active(s);
  draw_active(s);
}

void therm_adjust_item(Station& s) {
  flat_adjust_active(s);
  therm_adjust_active(s);
  draw_active(s);
}

void stretch_item(Station& s) {
  stretch_interactive(s, s.active_frame());
  show_ready(s.terminal);
}

void log_rescale_item(Station& s) {
  log_rescale(s, s.active_frame());
  draw_active(s);
  show_ready(s.terminal);
}

using FrameOperation = void (*)(Station& s, const Frame& source, Frame& dest);

// What an operation does to the destination's history, naming the source frame.
std::string combined_history(FrameOperation operation, const Station& s) {
  const std::string source = "frame " + std::to_string(s.settings.source_frame);
  const std::string clipping = s.settings.clipping ? " (clipped)" : " (wrapping)";
  if (operation == copy_frame) return "copied from " + source;
  if (operation == add_frames) return source + " added" + clipping;
  if (operation == subtract_frames) return source + " subtracted" + clipping;
  return "averaged with " + source;
}

// The exposure time of a sum or an average: a sum holds the charge of both exposures,
// an average the mean of the two, so that a rate worked out from the header stays
// right. A frame that holds nothing (the zeros of start-up) adds no charge and no time.
// Known only when both times are, and while it fits the card file's figure. A
// difference (a dark taken off) keeps the destination's time. Source and destination
// may be one frame: both times are read before either is written.
void combine_exposure_times(FrameOperation operation, const FrameFacts& source, FrameFacts& dest) {
  if (operation != add_frames && operation != average_frames) return;
  const auto time_of = [](const FrameFacts& f) -> std::optional<int64_t> {
    if (!f.holds_picture()) return 0;
    if (!f.known.exposure_time) return std::nullopt;
    return f.exposure_hundredths;
  };
  const std::optional<int64_t> source_time = time_of(source);
  const std::optional<int64_t> dest_time = time_of(dest);
  const bool known = source_time && dest_time;
  const int64_t sum = source_time.value_or(0) + dest_time.value_or(0);
  const int64_t combined = operation == add_frames ? sum : (sum + 1) / 2;
  dest.known.exposure_time = known && combined <= std::numeric_limits<int32_t>::max();
  if (dest.known.exposure_time) dest.exposure_hundredths = static_cast<int32_t>(combined);
}

// Destination from source; the screen shows the result only when it is the active frame.
// A copy takes the source's facts too.
template <FrameOperation operation>
void combine_frames(Station& s) {
  const int source = s.settings.source_frame;
  const int dest = s.settings.dest_frame;
  operation(s, s.frames[source], s.frames[dest]);
  FrameFacts& facts = s.frames.facts_of(dest);
  if (operation == copy_frame) facts = s.frames.facts_of(source);
  combine_exposure_times(operation, s.frames.facts_of(source), facts);
  add_history(facts, combined_history(operation, s));
  if (dest == s.settings.active_frame) draw_active(s);
  show_ready(s.terminal);
}

constexpr ItemAction process_items[] = {
    flat_adjust_item,
    therm_adjust_item,
    stretch_item,
    log_rescale_item,
    combine_frames<copy_frame>,
    combine_frames<add_frames>,
    combine_frames<subtract_frames>,
    combine_frames<average_frames>,
    edit_current,
    edit_current,
    edit_current,
};

void histogram_item(Station& s) { show_histogram(s, s.active_frame()); }
void x_flip_item(Station& s) { toggle_x_axis_flip(s, s.active_frame()); }
void y_flip_item(Station& s) { toggle_y_axis_flip(s, s.active_frame()); }
void negate_item(Station& s) { toggle_negate(s, s.active_frame()); }

void false_color_item(Station& s) {
  edit_current(s);
  apply_false_color(s.screen, s.settings.false_color);
  draw_wedge(s.screen);
}

void zoom_window_item(Station& s) {
  edit_current(s);
  show_zoom_window(s, s.settings.zoom_window, s.active_frame());
}

constexpr ItemAction analyze_items[] = {
    histogram_item, x_line_scan,      y_line_scan,      x_flip_item,       y_flip_item,
    negate_item,    false_color_item, zoom_window_item, measure_intensity, edit_current,
};

void directory_item(Station& s) {
  directory_command(s);
  // The listing covered the picture; bring it back, then drop the keys it left.
  redraw_frame(s, s.active_frame());
  flush_keys(s.terminal);
}

void exit_item(Station& s) {
  leave_graphics(s);
  throw StationExit{0};
}

// The path's value field stands on the row below its item; the edit ends the path in a
// separator itself.
void image_path_item(Station& s) { edit_setting(s, s.terminal.menu.current_item_row + 1); }

constexpr ItemAction save_load_items[] = {
    save_image_command, load_image_command, directory_item, exit_item, image_path_item,
};

}  // namespace

void draw_station_menu(Station& s, std::string_view text, int16_t mode) {
  draw_menu(s.terminal, text, mode, [&s](int16_t setting) { show_setting_value(s, setting); });
}

void initialize_menu(Station& s) { run_submenu(s, s.text.initialize_menu, initialize_items); }
void exposure_menu(Station& s) { run_submenu(s, s.text.exposure_menu, exposure_items); }
void process_menu(Station& s) { run_submenu(s, s.text.process_menu, process_items); }
void analyze_menu(Station& s) { run_submenu(s, s.text.analyze_menu, analyze_items); }

void save_load_menu(Station& s) {
  run_submenu(s, s.text.save_load_menu, save_load_items, ClearEachSelection::yes);
}

}  // namespace ccd
