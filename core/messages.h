#pragma once
// The station's texts. Two message sets exist, English and Portuguese; each program
// is built with one of them (ccdstation, ccdstation_pt) and the rest of the code only
// ever sees the set it was given.

#include <array>
#include <span>
#include <string_view>

#include "core/settings.h"

namespace ccd {

// What the host says when the machine's I/O ports cannot be had or root cannot be
// given up (platform/io_port_bus.h). "{base}" stands for the board base (0x320),
// "{reason}" for the system's reason.
struct BoardPortTexts {
  const char* bad_base;
  const char* unsupported_machine;
  const char* needs_root;
  const char* withheld_from_root;
  const char* no_kernel_access;
  const char* no_unprivileged_user;
  const char* drop_refused;
  const char* root_regained;
};

// A text of the host by the name of what it describes (a simulator setting).
struct NamedText {
  const char* name;
  const char* text;
};

// What the host says on the command line: --help and --version, the refusals of the
// long options, key scripts and simulator settings, and the files it could not make.
// Words in braces are filled in by the host: "{program}" the program's name,
// "{option}" a long option's name, "{value}" the value given, "{path}" a file,
// "{what}" the name of an output (the *_name texts), and the others where they stand.
struct CommandLineTexts {
  // The program this set belongs to: the first word of every message it prints.
  const char* program_name;
  const char* version;  // "{program} {version}"

  // --help: the text up to the simulator's settings, the descriptions of those
  // settings by name (where a set has none for a setting, the simulator's own English
  // text is shown), and the note after them.
  const char* usage;
  std::span<const NamedText> sim_option_descriptions;
  const char* sim_guide_lines;

  // The long options.
  const char* unknown_option;
  const char* needs_value;
  const char* takes_no_value;
  const char* needs_file_name;
  const char* needs_png_name;
  const char* must_be_one_of;  // "{first}", "{second}": the two values it takes
  const char* frame_store_needs_sim;
  const char* virtual_clock_needs_sim;
  const char* startup_name_too_long;  // "{limit}", "{length}": characters

  // The files the run will write, checked before it starts ("{directory}": the one
  // the file would go into).
  const char* output_is_directory;
  const char* output_not_writable;
  const char* output_no_directory;
  const char* output_directory_not_writable;
  const char* screenshot_name;
  const char* transcript_name;
  const char* port_trace_name;
  const char* frame_store_name;
  const char* guide_log_name;
  const char* record_name;
  const char* script_screenshot_name;
  const char* output_over_keys;  // "{keys}": the key script that output would replace

  // Key scripts: the file, then a bad token ("{line}" its line, "{token}" the token
  // as shown, "{error}" what the line says).
  const char* script_no_such_file;
  const char* script_not_regular_file;
  const char* script_unreadable;
  const char* script_too_large;
  const char* script_in_file;
  const char* script_line;  // "{what}": one of the script_* texts below
  const char* script_unknown_token;
  const char* script_unterminated_text;
  const char* script_text_needs_space;
  const char* script_text_not_printable;
  const char* script_wait_needs_number;
  const char* script_wait_too_long;
  const char* script_waits_too_long;
  const char* script_key_needs_code;
  const char* script_key_code_out_of_range;
  const char* script_shot_needs_png;

  // Simulator settings ("{name}" the part after --sim-, "{low}" and "{high}" the
  // range, "{choices}" the words it takes).
  const char* sim_unknown_option;
  const char* sim_not_a_number;
  const char* sim_not_a_whole_number;
  const char* sim_not_a_choice;

  // The run's own files and devices ("{reason}": why, from the system or the writer).
  const char* cannot_create;
  const char* output_in_use;  // a log or recording that another program is writing
  const char* not_written;
  const char* not_complete;  // "{path}": the file
  const char* frame_store_not_64k;
  const char* no_window;
  const char* no_sound_driver;
  const char* no_sound_device;
};

struct Messages {
  // Start-up.
  const char* initializing;
  const char* press_alt_x;
  const char* frame_memory_missing;
  const char* banner_maker;
  const char* banner_product;
  const char* banner_version;
  const char* banner_date;

  // Settings: prompts by setting number (index 0 unused; nullptr where a setting has
  // none), the 16-colour and 256-colour prompts of setting 13, and the choice names.
  std::array<const char*, setting_count + 1> setting_labels;
  const char* zoom_label_16;
  const char* zoom_label_256;
  std::array<const char*, 10> value_names;
  const char* input_error;

  // Menu texts in menu mark-up. The Portuguese ones hold zero bytes inside, so each is
  // kept with its full length.
  std::string_view main_menu;
  std::string_view initialize_menu;
  std::string_view exposure_menu;
  std::string_view process_menu;
  std::string_view analyze_menu;
  std::string_view save_load_menu;

  // Status words.
  const char* exposing;
  const char* processing;
  const char* ready;
  const char* updating;

  // Stretch prompts.
  const char* stretch_first;
  const char* stretch_high;
  const char* stretch_low;

  // Intensity result, 16-colour form (the 256-colour form is the same in both sets).
  const char* intensity_result_16;

  // Autoguider.
  const char* calibrating;
  const char* too_dim;
  const char* too_bright;
  const char* guiding;

  // Files.
  const char* file_name_prompt;
  const char* loading;
  const char* file_not_found;
  const char* saving;
  const char* file_exists;
  const char* disk_full;
  const char* directory_heading;
  const char* directory_line;
  const char* page_break;
  const char* end_of_listing;

  // Alerts for faults the station reports on its own account (each row at most 15
  // columns, so they fit the message box).
  const char* board_no_answer;
  const char* flat_blank;
  const char* file_too_short;

  // The host's messages about the board's I/O ports.
  BoardPortTexts board_port;
  // The host's messages on the command line.
  CommandLineTexts command_line;
};

// The same in both sets.
inline constexpr const char* question_suffix = " ?\n";
inline constexpr const char* time_format = "%6.2lf";
inline constexpr const char* integer_format = "%d";
inline constexpr const char* countdown_format = "%4ld";
inline constexpr const char* position_format = "%3d,%3d";
inline constexpr const char* intensity_result_256 = "%3d,%3d\n=%ld";
inline constexpr const char* x_scan_format = "Y = %d";
inline constexpr const char* y_scan_format = "X = %d";

extern const Messages messages_en;
extern const Messages messages_pt;

}  // namespace ccd
