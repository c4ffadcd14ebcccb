#pragma once
// A pseudo-terminal for a program's standard streams. The test keeps both
// ends open, so the terminal's settings can be read after the program has
// ended, and it types at the master end and reads what the program shows.
#include <termios.h>

#include <chrono>
#include <string>

namespace vortanex::testing {

class PseudoTerminal {
 public:
  // An 80 x 25 terminal; ok() tells whether one could be opened.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return slave_ >= 0; }
  // The program's end, by name (/dev/pts/N), and its descriptor.
  std::string path() const;
  int slave() const { return slave_; }
  // The local modes as the terminal was opened, and as they are now.
  tcflag_t found_local_modes() const { return found_.c_lflag; }
  tcflag_t local_modes() const;
  bool signal_keys_on() const { return (local_modes() & ISIG) != 0; }
  // Waits (ten seconds at most) until a program has switched the signal
  // keys off.
  bool wait_for_signal_keys_off() const;
  // Keys typed at the terminal; false when they could not all be written.
  bool type(const std::string& keys) const;
  // Reads what the program writes until `text` has come, for at most
  // `patience`.
  bool read_until(const std::string& text, std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

 private:
  int master_ = -1, slave_ = -1;
  termios found_{};
};

}  // namespace vortanex::testing
