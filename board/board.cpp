// Placeholder bodies; replaced by the real implementation.
#include "board/board.h"

#include "app/station.h"

namespace ccd {

void set_board_ports(Board& /*board*/) {}
void init_board(Board& /*board*/) {}
void clear_frame_store(Board& /*board*/) {}
void set_store_address(Board& /*board*/, uint8_t /*y*/, uint8_t /*x*/) {}
void shutter_open(Board& /*board*/) {}
void shutter_close(Board& /*board*/) {}
void shutter_close(Board& board);  // ends with a 40 ms wait void cooler_on(Board& /*board*/) {}
void cooler_off(Board& /*board*/) {}
void apply_antibloom(Board& /*board*/, uint8_t /*value*/, bool /*write_now*/) {}
void guide_line_on(Board& /*board*/, uint16_t /*line*/) {}
void guide_line_off(Board& /*board*/, uint16_t /*line*/) {}
void shift_pixel(Board& /*board*/) {}
void transfer_line(Board& /*board*/) {}
void signal_phase(Board& /*board*/) {}
void reference_phase(Board& /*board*/) {}
bool wait_not_busy(Board& /*board*/) { return {}; }
bool wait_ready(Board& /*board*/) { return {}; }
uint16_t read_sample(Board& /*board*/) { return {}; }

}  // namespace ccd
