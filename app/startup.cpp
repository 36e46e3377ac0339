#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "app/command_menus.h"
#include "app/setting_table.h"
#include "app/station.h"
#include "board/readout.h"
#include "display/graphics_setup.h"
#include "files/file_commands.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/text.h"

namespace ccd {

namespace {

// The decimal number at the start of text, as the C library's atoi reads it, kept to
// 16 bits as the station stores it.
int16_t leading_number(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

// -pN sets setting 19, a signed byte of 0..6: a number whose low byte is outside that
// range is ignored, as an unknown option is, instead of showing an impossible scheme.
void take_palette_option(StartupOptions& options, int16_t number) {
  const auto scheme = static_cast<int8_t>(number & 0xFF);
  if (scheme >= 0 && scheme <= last_false_color_scheme) options.palette_option = number;
}

// The sub-menus of the main menu's items 1 to 5 (item 0 edits the active frame).
using SubmenuFn = void (*)(Station& s);
constexpr SubmenuFn submenus[] = {nullptr,      initialize_menu, exposure_menu,
                                  process_menu, analyze_menu,    save_load_menu};

void draw_banner(Terminal& terminal) {
  const Messages& m = terminal.text;
  const bool mode256 = terminal.screen.display.mode256 != 0;
  if (mode256)
    set_text_cursor(terminal, 1, 5);
  else
    set_text_cursor(terminal, 8, 10);
  put_text(terminal, m.banner_maker);
  if (mode256) put_text(terminal, "\n          ");
  put_text(terminal, m.banner_product);
  put_text(terminal, "\n\n ");
  if (!mode256) put_text(terminal, "          ");
  put_text(terminal, m.banner_version);
  put_text(terminal, m.banner_date);
}

// The menu panel starts 15 columns from the right edge; the image area ends left of it.
void place_panel(Station& s) {
  const int char_width = s.screen.display.char_width;
  s.terminal.panel.panel_home = (s.screen.display.screen_max_x - 15 * char_width) / char_width;
  s.screen.display.image_area_right = s.terminal.panel.panel_home * char_width - 1;
}

// The letter of a single-dash option, lower-cased; 0 for an argument that is none.
char option_letter(const std::string& argument) {
  if (argument.size() < 2 || argument[0] != '-') return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
}

// The board base that option -a, -b, -c or -d names, or nullopt for any other letter.
std::optional<uint16_t> board_base_option(char letter) {
  switch (letter) {
    case 'a': return 0x120;
    case 'b': return 0x130;
    case 'c': return 0x320;
    case 'd': return 0x330;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<uint16_t> chosen_board_base(const std::vector<std::string>& arguments) {
  std::optional<uint16_t> base;
  for (const std::string& argument : arguments) {
    if (const std::optional<uint16_t> named = board_base_option(option_letter(argument))) {
      base = named;
    }
  }
  return base;
}

void remember_program_directory(Station& s, const std::string& program_path) {
  // Up to and including the last separator; both kinds are accepted.
  size_t cut = program_path.find_last_of("/\\");
  s.program_directory = cut == std::string::npos ? std::string() : program_path.substr(0, cut + 1);
}

void parse_options(Station& s, const std::vector<std::string>& arguments) {
  if (const std::optional<uint16_t> base = chosen_board_base(arguments)) {
    s.board.board_base = *base;
    set_board_ports(s.board);
  }
  for (const std::string& argument : arguments) {
    const char letter = option_letter(argument);
    if (letter == 0 || board_base_option(letter)) continue;
    std::string rest = argument.substr(2);
    switch (letter) {
      case 'e': s.options.force_ega = true; break;
      case 'l':
        s.options.startup_load = true;
        // The name buffer holds 99 characters; a longer name is cut there (the command
        // line refuses one before start-up).
        s.file_name_buffer = rest.substr(0, startup_name_limit);
        break;
      case 'p': take_palette_option(s.options, leading_number(rest)); break;
      case 'x': s.options.exit_after_load = true; break;
      default: break;
    }
  }
}

void clear_frames(Station& s) {
  for (int n = 1; n <= 5; ++n) s.frames[n].fill(0);
  s.frames[flat_frame].fill(flat_unity);
}

void start_station(Station& s, const std::string& program_path,
                   const std::vector<std::string>& arguments) {
  remember_program_directory(s, program_path);
  if (!arguments.empty()) parse_options(s, arguments);
  s.clock().delay_ms(0);
  start_graphics(s.screen, s.program_directory);
  console_print(s.terminal, std::string(s.text.initializing) + "\n");
  init_board(s.board);
  clear_frame_store(s.board);
  if (s.options.force_ega) start_graphics_ega(s.screen, s.program_directory);
  s.screen.gfx.setbkcolor(0);
  s.screen.gfx.cleardevice();
  init_text_style(s.screen);
  init_panel_layout(s.terminal);
  init_display_geometry(s.screen);
  build_setting_table(s);
  apply_text_color(s);
  clear_frames(s);
  shutter_close(s.board);
  cooler_off(s.board);
  ccd_clear(s.board);
  place_panel(s);
  draw_banner(s.terminal);
  s.terminal.panel.panel_left = s.terminal.panel.panel_home;
}

void main_menu_loop(Station& s) {
  MenuState& menu = s.terminal.menu;
  draw_station_menu(s, s.text.main_menu, menu_top_level);
  if (s.options.startup_load) {
    load_startup_image(s);
    if (s.options.palette_option != 0) {
      s.settings.false_color = static_cast<int8_t>(s.options.palette_option & 0xFF);
      apply_false_color(s.screen, s.settings.false_color);
    }
    // Graphics stay on: the screen keeps showing the image.
    if (s.options.exit_after_load) throw StationExit{0};
  }
  const int first_row = menu.first_item_row;
  const int last_row = menu.last_item_row;
  const int field_count = menu.value_field_count;
  show_message(s.terminal, s.text.press_alt_x);
  for (;;) {
    menu.value_field_count = field_count;
    const int16_t index = select_menu_item(s.terminal);
    const int row = menu.current_item_row;
    if (index == 0) {
      edit_setting(s, row);
      draw_frame(s, s.active_frame());
    } else if (index >= 1 && index < static_cast<int16_t>(std::size(submenus))) {
      submenus[static_cast<size_t>(index)](s);
      clear_menu_area(s.terminal);
    }  // Esc (27) does nothing here
    menu.first_item_row = first_row;
    menu.last_item_row = last_row;
    menu.current_item_row = row;
  }
}

void leave_graphics(Station& s) {
  shutter_close(s.board);
  s.screen.gfx.restorecrtmode();
  s.screen.gfx.closegraph();
}

int run_station(Station& s, const std::string& program_path,
                const std::vector<std::string>& arguments) {
  try {
    start_station(s, program_path, arguments);
    main_menu_loop(s);
  } catch (const StationExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace ccd
