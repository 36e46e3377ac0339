#pragma once
// Start-up, the command line, frame memory, the main menu loop and the ways out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ccd {

struct Station;

// The most characters of the name after -l the station keeps (its name buffer holds
// 99); the command line refuses a longer one before start-up.
inline constexpr size_t startup_name_limit = 99;

// The board base the single-dash options choose: that of the last -a, -b, -c or -d
// (0x120, 0x130, 0x320, 0x330), or nullopt when none is given. The station's driver
// and the host that opens the real board's ports both take it from here.
std::optional<uint16_t> chosen_board_base(const std::vector<std::string>& arguments);
void remember_program_directory(Station& s, const std::string& program_path);
// The single-dash options (arguments after the program's path).
void parse_options(Station& s, const std::vector<std::string>& arguments);
void clear_frames(Station& s);
// Start-up steps up to and including the banner; leaves panel_left = panel_home.
void start_station(Station& s, const std::string& program_path,
                   const std::vector<std::string>& arguments);
void main_menu_loop(Station& s);
void leave_graphics(Station& s);
// Start-up, then the main menu until an exit; returns the exit status.
int run_station(Station& s, const std::string& program_path,
                const std::vector<std::string>& arguments);

}  // namespace ccd
