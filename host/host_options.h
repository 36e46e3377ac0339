#pragma once
// What the command line asks of the host that runs the station: window or not, where
// the keys come from, which clock and board, and the files to write.

#include <cstdint>
#include <memory>
#include <string>

#include "board/board.h"
#include "camsim/sim_board.h"
#include "core/messages.h"
#include "platform/graphics.h"
#include "platform/key_script.h"
#include "platform/port_bus.h"

namespace ccd {

enum class ClockKind { real, virtual_time };
enum class BoardKind { sim, ports };

struct HostOptions {
  bool headless = false;
  std::string keys_path;  // empty: no key script
  KeyScript key_script;   // loaded from keys_path before start-up
  ClockKind clock = ClockKind::real;
  BoardKind board = BoardKind::sim;
  Adapter adapter = Adapter::vga;
  uint16_t board_base = default_board_base;  // from the station's own -a/-b/-c/-d
  SimConfig sim;
  std::string screenshot_path;
  std::string transcript_path;
  std::string port_trace_path;
  std::string frame_store_path;
  std::string guide_log_path;
  // --record: every key read, written as a key script under a header that names the
  // command replaying it.
  std::string record_path;
  std::string record_command;
  bool aids = false;  // the observing aids on screen
  // The program's message set, for what the host itself says in the program's language
  // (the board's ports).
  const Messages* messages = &messages_en;
  // The machine's ports with --board=ports, asked for (and root given up) before any
  // file was read; a host session that finds none opens them itself.
  std::shared_ptr<PortBus> opened_ports;
};

}  // namespace ccd
