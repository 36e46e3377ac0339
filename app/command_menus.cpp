// The five sub-menus. Each draws its menu text and then runs one item at a time until
// Esc; an item either starts a command or edits the setting whose value field stands
// on its row. No action moves the highlight, so it stays on the chosen item.
#include "app/command_menus.h"

#include "acquire/acquire.h"
#include "acquire/autoguide.h"
#include "analyse/analyse.h"
#include "app/setting_table.h"
#include "app/startup.h"
#include "app/station.h"
#include "board/board.h"
#include "display/graphics_setup.h"
#include "display/primitives.h"
#include "display/render.h"
#include "files/file_commands.h"
#include "platform/keyboard.h"
#include "process/arith.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/text.h"

namespace ccd {

namespace {

using ItemAction = void (*)(Station& s, int16_t index);

enum class ClearEachSelection { no, yes };

void run_submenu(Station& s, std::string_view text, ItemAction action,
                 ClearEachSelection clear_each = ClearEachSelection::no) {
  draw_menu(s, text, menu_sub);
  for (;;) {
    const int16_t index = select_menu_item(s);
    if (clear_each == ClearEachSelection::yes) clear_message(s);
    if (index == key::esc) return;
    action(s, index);
  }
}

// The setting whose value field stands on the highlighted row.
void edit_current(Station& s) { edit_setting(s, s.menu.current_item_row); }

void initialize_action(Station& s, int16_t index) {
  switch (index) {
    case 0: get_bias_data(s); break;
    case 1: get_flat_field(s); break;
    case 2:
    case 4: edit_current(s); break;
    case 3: get_therm_data(s); break;
    case 5:
      edit_current(s);
      // The anti-blooming line follows the new value at once.
      apply_antibloom(s.board, s.settings.antibloom, true);
      break;
    case 6:
      edit_current(s);
      if (s.settings.cooler)
        cooler_on(s.board);
      else
        cooler_off(s.board);
      break;
    default: break;
  }
}

void exposure_action(Station& s, int16_t index) {
  switch (index) {
    case 0: make_exposure(s); break;
    case 4: full_frame_focus(s); break;
    case 5: subframe_focus(s); break;
    case 9: autoguide_command(s); break;
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 10: edit_current(s); break;
    default: break;
  }
}

using FrameOperation = void (*)(Station& s, const Frame& source, Frame& dest);

// Destination from source; the screen shows the result only when it is the active frame.
void combine_frames(Station& s, FrameOperation operation) {
  operation(s, s.frames[s.settings.source_frame], s.frames[s.settings.dest_frame]);
  if (s.settings.dest_frame == s.settings.active_frame) draw_frame(s, s.active_frame());
  show_ready(s);
}

void process_action(Station& s, int16_t index) {
  switch (index) {
    case 0:
      flat_adjust_active(s);
      draw_frame(s, s.active_frame());
      break;
    case 1:
      flat_adjust_active(s);
      therm_adjust_active(s);
      draw_frame(s, s.active_frame());
      break;
    case 2:
      stretch_interactive(s, s.active_frame());
      show_ready(s);
      break;
    case 3:
      log_rescale(s, s.active_frame());
      draw_frame(s, s.active_frame());
      show_ready(s);
      break;
    case 4: combine_frames(s, copy_frame); break;
    case 5: combine_frames(s, add_frames); break;
    case 6: combine_frames(s, subtract_frames); break;
    case 7: combine_frames(s, average_frames); break;
    case 8:
    case 9:
    case 10: edit_current(s); break;
    default: break;
  }
}

void analyze_action(Station& s, int16_t index) {
  switch (index) {
    case 0: show_histogram(s, s.active_frame()); break;
    case 1: x_line_scan(s); break;
    case 2: y_line_scan(s); break;
    case 3: toggle_x_axis_flip(s, s.active_frame()); break;
    case 4: toggle_y_axis_flip(s, s.active_frame()); break;
    case 5: toggle_negate(s, s.active_frame()); break;
    case 6:
      edit_current(s);
      apply_false_color(s);
      draw_wedge(s);
      break;
    case 7:
      edit_current(s);
      show_zoom_window(s, s.settings.zoom_window, s.active_frame());
      break;
    case 8: measure_intensity(s); break;
    case 9: edit_current(s); break;
    default: break;
  }
}

void save_load_action(Station& s, int16_t index) {
  switch (index) {
    case 0: save_image_command(s); break;
    case 1: load_image_command(s); break;
    case 2:
      directory_command(s);
      // The listing covered the picture; bring it back, then drop the keys it left.
      redraw_frame(s, s.active_frame());
      flush_keys(s);
      break;
    case 3: leave_graphics(s); throw StationExit{0};
    case 4:
      // The path's value field stands on the row below its item.
      edit_setting(s, static_cast<int16_t>(s.menu.current_item_row + 1));
      add_path_separator(s);
      break;
    default: break;
  }
}

}  // namespace

void initialize_menu(Station& s) { run_submenu(s, s.text.initialize_menu, initialize_action); }
void exposure_menu(Station& s) { run_submenu(s, s.text.exposure_menu, exposure_action); }
void process_menu(Station& s) { run_submenu(s, s.text.process_menu, process_action); }
void analyze_menu(Station& s) { run_submenu(s, s.text.analyze_menu, analyze_action); }

void save_load_menu(Station& s) {
  run_submenu(s, s.text.save_load_menu, save_load_action, ClearEachSelection::yes);
}

}  // namespace ccd
