// The machine's own I/O ports: the request, the drop of root, and the bus over inb and
// outb. Elsewhere than on Linux x86 the backend builds but refuses at run time.
#include "platform/io_port_bus.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#endif

namespace ccd {

namespace {

// Ids 0 (root) and 4294967295 (which the id calls read as "leave unchanged") are
// never taken from outside.
constexpr uint64_t highest_plain_id = 4'294'967'294;
constexpr size_t longest_plain_id = 10;

bool valid_base(uint16_t base) {
  return base == 0x120 || base == 0x130 || base == 0x320 || base == 0x330;
}

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))

// A board that has not answered in 10 ms (a handshake takes microseconds) is absent or
// stuck: it is read once a millisecond until the poll's bound gives up.
constexpr PollPacing io_port_pacing{10'000, 1'000};

// Ports outside the ten granted would fault the process; they read as an empty slot.
class IoPortBus final : public PortBus {
 public:
  explicit IoPortBus(uint16_t base) : base_(base) {}
  void out(uint16_t port, uint8_t value) override {
    if (granted(port)) outb(value, port);
  }
  uint8_t in(uint16_t port) override { return granted(port) ? inb(port) : 0xFF; }
  // The real board runs on the real clock only, so a pause is a sleep.
  PollOutcome poll_until(const PortPoll& poll, const PollBound& bound,
                         const Clock& clock) override {
    return paced_poll(*this, poll, bound, clock, io_port_pacing, [](uint64_t us) {
      std::this_thread::sleep_for(std::chrono::microseconds(us));
    });
  }

 private:
  bool granted(uint16_t port) const { return port >= base_ && port < base_ + board_port_count; }
  uint16_t base_;
};

std::unique_ptr<PortBus> make_port_bus(uint16_t base) { return std::make_unique<IoPortBus>(base); }

#else

std::unique_ptr<PortBus> make_port_bus(uint16_t) { return nullptr; }

#endif

struct Identity {
  uid_t uid = 0;
  gid_t gid = 0;
};

// A plain decimal number of 1 to 4294967294: digits only, no sign, no spaces.
std::optional<uint32_t> plain_id(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > longest_plain_id) return std::nullopt;
  uint64_t value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value == 0 || value > highest_plain_id) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// The user nobody and the group nogroup (called nobody on some systems).
std::optional<Identity> nobody(const SystemCalls& system) {
  const std::optional<uid_t> uid = system.user_id("nobody");
  std::optional<gid_t> gid = system.group_id("nogroup");
  if (!gid) gid = system.group_id("nobody");
  if (!uid || !gid || *uid == 0 || *gid == 0) return std::nullopt;
  return Identity{*uid, *gid};
}

// The user to become. A set-user-ID install keeps its caller, whose environment it
// does not trust; under root, the user sudo names, else nobody.
std::optional<Identity> unprivileged_identity(const SystemCalls& system) {
  if (system.real_uid() != 0) return Identity{system.real_uid(), system.real_gid()};
  const std::optional<uint32_t> uid = plain_id(system.environment("SUDO_UID"));
  const std::optional<uint32_t> gid = plain_id(system.environment("SUDO_GID"));
  if (uid && gid) return Identity{*uid, *gid};
  return nobody(system);
}

// Groups first: changing them needs the root that the change of user gives up.
int become(SystemCalls& system, const Identity& identity) {
  if (const int error = system.clear_supplementary_groups(); error != 0) return error;
  if (const int error = system.set_all_gids(identity.gid); error != 0) return error;
  return system.set_all_uids(identity.uid);
}

enum class RootCheck { locked_out, regained };

// None of the four ways back to root may work any more.
RootCheck check_root_locked_out(SystemCalls& system) {
  if (system.set_uid(0) == 0 || system.set_effective_uid(0) == 0 || system.set_gid(0) == 0 ||
      system.set_effective_gid(0) == 0) {
    return RootCheck::regained;
  }
  return RootCheck::locked_out;
}

PortAccess refusal_of(const PrivilegeDrop& drop) {
  switch (drop.outcome) {
    case DropOutcome::dropped: return PortAccess::granted;
    case DropOutcome::no_unprivileged_user: return PortAccess::no_unprivileged_user;
    case DropOutcome::refused: return PortAccess::drop_refused;
    case DropOutcome::root_regained: return PortAccess::root_regained;
  }
  return PortAccess::drop_refused;
}

// Why the kernel would not give the ports.
PortAccess refusal_of_ports(int error_number, const SystemCalls& system) {
  if (error_number != EPERM) return PortAccess::no_kernel_access;
  return system.effective_uid() == 0 ? PortAccess::withheld_from_root : PortAccess::needs_root;
}

}  // namespace

PrivilegeDrop drop_root(SystemCalls& system) {
  if (system.real_uid() == 0 || system.effective_uid() == 0) {
    const std::optional<Identity> identity = unprivileged_identity(system);
    if (!identity) return {DropOutcome::no_unprivileged_user, 0};
    if (const int error = become(system, *identity); error != 0) {
      return {DropOutcome::refused, error};
    }
  }
  if (check_root_locked_out(system) == RootCheck::regained) return {DropOutcome::root_regained, 0};
  return {DropOutcome::dropped, 0};
}

PortOpening open_io_ports(uint16_t base, SystemCalls& system) {
  PortOpening opening;
  if (!valid_base(base)) {
    opening.access = PortAccess::bad_base;
    return opening;
  }
  if (!io_ports_built) {
    opening.access = PortAccess::unsupported_machine;
    return opening;
  }
  if (const int error = system.set_port_permission(base, board_port_count, PortPermission::grant);
      error != 0) {
    opening.access = refusal_of_ports(error, system);
    opening.error_number = error;
    return opening;
  }
  const PrivilegeDrop drop = drop_root(system);
  if (drop.outcome != DropOutcome::dropped) {
    system.set_port_permission(base, board_port_count, PortPermission::give_back);
    opening.access = refusal_of(drop);
    opening.error_number = drop.error_number;
    return opening;
  }
  opening.bus = make_port_bus(base);
  return opening;
}

}  // namespace ccd
