// Byte sequences as terminals send them, to the key events the program's
// line editor and keyboard filter receive.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vortanex {
namespace {

// One row of the table below: the bytes go to a new decoder made for the terminal type `term`.
struct DecodeCase {
  const char* name;
  const char* term;
  // A std::string because the Ctrl+Space case is a single zero byte, which would end a C string
  // before it began.
  std::string bytes;
  // The keys in order of arrival; empty when the bytes must give no key at all.
  std::vector<KeyEvent> expected;
};

// Test listings name a case by its name, not by its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// The three flags are shift, ctrl and alt, in that order. The character is the control code
// itself, so Ctrl+C is 3 with ctrl set, which as_run_key must tell apart from a plain byte 3.
KeyEvent ctrl_byte(std::uint8_t b) { return KeyEvent{b, Key::none, false, true, false}; }
// Alt is a flag on the character that follows the ESC: ESC x is one event, 'x' with alt, not an
// Esc and then an x.
KeyEvent alt_char(char c) { return KeyEvent{static_cast<std::uint8_t>(c), Key::none, false, false, true}; }
// Serves Shift+Tab, which terminals send as ESC [ Z and which must arrive as byte 9 with shift. A
// capital letter carries no shift flag: Q is expected as a plain byte.
KeyEvent shift_byte(std::uint8_t b) { return KeyEvent{b, Key::none, true, false, false}; }
KeyEvent named(Key k, bool shift = false, bool ctrl = false, bool alt = false) {
  return KeyEvent::named(k, shift, ctrl, alt);
}

// Characters and keys are written as numbers, since many of the expected characters are control
// bytes that would garble a failure message.
std::string describe(const std::vector<KeyEvent>& events) {
  std::string s;
  for (const KeyEvent& e : events) {
    s += "{char " + std::to_string(e.character) + " key " + std::to_string(static_cast<int>(e.key)) +
         (e.shift ? " shift" : "") + (e.ctrl ? " ctrl" : "") + (e.alt ? " alt" : "") + "} ";
  }
  return s;
}

// Each call makes its own decoder, so no case inherits state from another. The keys that are
// complete come first, then those that only the timeout settles: a lone ESC gives nothing in the
// first take and byte 27 in the second.
std::vector<KeyEvent> decode(const char* term, const std::string& bytes) {
  KeyDecoder decoder(term);
  decoder.push(bytes);
  std::vector<KeyEvent> events = decoder.take();
  // What still waits for the rest of a sequence is taken after the Esc
  // timeout.
  for (const KeyEvent& e : decoder.take(true)) events.push_back(e);
  return events;
}

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheEditorsKeys) {
  const DecodeCase& c = GetParam();
  const std::vector<KeyEvent> events = decode(c.term, c.bytes);
  // The whole lists are compared, so a surplus or missing key fails the case just as a wrong one
  // does.
  EXPECT_EQ(events, c.expected) << "got " << describe(events) << "\nwanted " << describe(c.expected);
}

// The second parameter of a sequence is 1 plus the modifier bits shift 1, alt 2, ctrl 4. In ESC
// [21;5~ the 21 is F10 and 5 - 1 = 4 is ctrl; a 2 means shift and a 3 alt. Kitty's 99;5u is 'c'
// with ctrl, hence byte 3. Literals such as "\x1b" "5" are split because a hex escape takes in
// every hex digit after it. Where a dropped sequence is followed by a letter, that letter shows
// that decoding resumes right behind it.
const DecodeCase DECODE_CASES[] = {
    // xterm
    {"XtermF10", "xterm-256color", "\x1b[21~", {named(Key::f10)}},
    {"XtermF1", "xterm-256color", "\x1bOP", {named(Key::f1)}},
    {"XtermShiftF2", "xterm-256color", "\x1b[1;2Q", {named(Key::f2, true)}},
    {"XtermCtrlF10AsF34", "xterm-256color", "\x1b[21;5~", {named(Key::f10, false, true)}},
    {"XtermAltF1AsF49", "xterm-256color", "\x1b[1;3P", {named(Key::f1, false, false, true)}},
    {"XtermCtrlLeft", "xterm-256color", "\x1b[1;5D", {named(Key::left, false, true)}},
    {"XtermCtrlRight", "xterm-256color", "\x1b[1;5C", {named(Key::right, false, true)}},
    {"XtermCtrlEnd", "xterm-256color", "\x1b[1;5F", {named(Key::end, false, true)}},
    {"XtermHome", "xterm-256color", "\x1b[H", {named(Key::home)}},
    {"XtermEnd", "xterm-256color", "\x1b[F", {named(Key::end)}},
    {"XtermApplicationHome", "xterm-256color", "\x1bOH", {named(Key::home)}},
    {"HomeAsFind", "xterm-256color", "\x1b[1~", {named(Key::home)}},
    {"EndAsSelect", "xterm-256color", "\x1b[4~", {named(Key::end)}},
    {"Delete", "xterm-256color", "\x1b[3~", {named(Key::del)}},
    {"Insert", "xterm-256color", "\x1b[2~", {named(Key::insert)}},
    {"PageDown", "xterm-256color", "\x1b[6~", {named(Key::page_down)}},
    {"Up", "xterm-256color", "\x1b[A", {named(Key::up)}},
    {"DelByteIsBackspace", "xterm-256color", "\x7f", {KeyEvent::byte(8)}},
    {"CtrlHIsBackspaceToo", "xterm-256color", "\x08", {ctrl_byte(8)}},
    {"Enter", "xterm-256color", "\r", {KeyEvent::byte(13)}},
    {"Tab", "xterm-256color", "\t", {KeyEvent::byte(9)}},
    {"ShiftTab", "xterm-256color", "\x1b[Z", {shift_byte(9)}},
    {"AltX", "xterm-256color", "\x1bx", {alt_char('x')}},
    {"AltDigit", "xterm-256color", "\x1b" "5", {alt_char('5')}},
    {"CtrlCIsByte3", "xterm-256color", "\x03", {ctrl_byte(3)}},
    {"CtrlSIsThePause", "xterm-256color", "\x13", {named(Key::num_lock, false, true)}},
    {"CtrlPIsThePrinterEcho", "xterm-256color", "\x10", {named(Key::print_screen, false, true)}},
    {"CtrlTShowsLabels", "xterm-256color", "\x14", {ctrl_byte(20)}},
    {"CtrlRightBracket", "xterm-256color", "\x1d", {ctrl_byte(29)}},
    {"CtrlSpaceIsCtrl2", "xterm-256color", std::string(1, '\0'), {ctrl_byte(0)}},
    {"KeypadCentre", "xterm-256color", "\x1b[E", {named(Key::keypad_center)}},
    {"EscAloneAfterTimeout", "xterm-256color", "\x1b", {KeyEvent::byte(27)}},
    {"PlainText", "xterm-256color", "1,2", {KeyEvent::byte('1'), KeyEvent::byte(','), KeyEvent::byte('2')}},
    {"CapitalLetter", "xterm-256color", "Q", {KeyEvent::byte('Q')}},
    {"Utf8ToCodePage437", "xterm-256color", "\xc3\xa9", {KeyEvent::byte(0x82)}},
    {"CharacterOutsideCodePageDropped", "xterm-256color", "\xe2\x82\xac", {}},
    // xterm's modifyOtherKeys
    {"ModifyOtherKeysCtrlC", "xterm-256color", "\x1b[27;5;99~", {ctrl_byte(3)}},
    // tmux
    {"TmuxF10", "tmux-256color", "\x1b[21~", {named(Key::f10)}},
    {"TmuxHome", "tmux-256color", "\x1b[1~", {named(Key::home)}},
    {"TmuxEnd", "tmux-256color", "\x1b[4~", {named(Key::end)}},
    {"TmuxCtrlLeft", "tmux-256color", "\x1b[1;5D", {named(Key::left, false, true)}},
    {"TmuxDelete", "tmux-256color", "\x1b[3~", {named(Key::del)}},
    {"TmuxBackspace", "tmux-256color", "\x7f", {KeyEvent::byte(8)}},
    {"TmuxShiftTab", "tmux-256color", "\x1b[Z", {shift_byte(9)}},
    // the kitty keyboard protocol
    {"KittyEscape", "xterm-kitty", "\x1b[27u", {KeyEvent::byte(27)}},
    {"KittyCtrlC", "xterm-kitty", "\x1b[99;5u", {ctrl_byte(3)}},
    {"KittyCtrlS", "xterm-kitty", "\x1b[115;5u", {named(Key::num_lock, false, true)}},
    {"KittyAltX", "xterm-kitty", "\x1b[120;3u", {alt_char('x')}},
    {"KittyCtrlF10", "xterm-kitty", "\x1b[21;5~", {named(Key::f10, false, true)}},
    {"KittyPauseIsThePause", "xterm-kitty", "\x1b[57362u", {named(Key::num_lock, false, true)}},
    {"KittyCtrlPauseIsBreak", "xterm-kitty", "\x1b[57362;5u", {named(Key::scroll_lock, false, true)}},
    {"KittyCtrlNumLock", "xterm-kitty", "\x1b[57360;5u", {named(Key::num_lock, false, true)}},
    {"KittyCtrlPrintScreen", "xterm-kitty", "\x1b[57361;5u", {named(Key::print_screen, false, true)}},
    {"KittyKeypadDigit", "xterm-kitty", "\x1b[57404u", {KeyEvent::byte('5')}},
    {"KittyLoneModifierDropped", "xterm-kitty", "\x1b[57441;2u", {}},
    // garbled and unknown input is dropped, never typed
    {"UnknownCsiDropped", "xterm-256color", "\x1b[99;99X", {}},
    {"UnknownCsiBetweenKeys", "xterm-256color", "a\x1b[?5;7zb", {KeyEvent::byte('a'), KeyEvent::byte('b')}},
    {"DeviceAttributesAnswerDropped", "xterm-256color", "\x1b[?62;4c", {}},
    {"PasteMarkerDropped", "xterm-256color", "\x1b[200~", {}},
    {"GraphicsAnswerDropped", "xterm-256color", "\x1b_Gi=31;OK\x1b\\x", {KeyEvent::byte('x')}},
    {"OscStringDropped", "xterm-256color", "\x1b]11;rgb:0000/0000/0000\x1b\\y", {KeyEvent::byte('y')}},
    {"IntermediateBytesDropped", "xterm-256color", "\x1b[ A\x1b[8!Pq", {KeyEvent::byte('q')}},
    {"StrayC1BytesDropped", "xterm-256color", "\x9b#\x1b" "F\x85w", {KeyEvent::byte('#'), alt_char('F'), KeyEvent::byte('w')}},
    {"OverlongSequenceDropped", "xterm-256color", "\x1b[" + std::string(200, '1') + "~r", {KeyEvent::byte('r')}},
    {"HugeNumberDropped", "xterm-256color", "\x1b[5555555555555555555555u4", {KeyEvent::byte('4')}},
    {"TooManyParametersDropped", "xterm-256color", "\x1b[1;2;3;4;5;6;7;8;9~5", {KeyEvent::byte('5')}},
    {"EscBeforeABrokenSequenceStaysEsc", "xterm-256color", "\x1b\x1b[##Y[", {KeyEvent::byte(27), KeyEvent::byte('[')}},
    {"RepeatedEscsAreEscs", "xterm-256color", "\x1b\x1b\x1b", {KeyEvent::byte(27), KeyEvent::byte(27), KeyEvent::byte(27)}},
    {"KeyNumberMissingDropped", "xterm-256color", "\x1b[u\x1b[;5u\x1b[~\x1b[;2~v", {KeyEvent::byte('v')}},
    {"MouseReportDropped", "xterm-256color", "\x1b[<0;10;5M", {}},
    {"UnknownTerminalTypeStillDecodes", "no-such-terminal", "\x1b[21~", {named(Key::f10)}},
    // the application keypad, rxvt, the Linux console, the F-key numbers
    {"ApplicationKeypadEnter", "xterm-256color", "\x1bOM", {KeyEvent::byte(13)}},
    {"ApplicationKeypadDigit", "xterm-256color", "\x1bOp", {KeyEvent::byte('0')}},
    {"ApplicationKeypadCentre", "xterm-256color", "\x1bOE", {named(Key::keypad_center)}},
    {"Ss3WithModifier", "xterm-256color", "\x1bO5P", {named(Key::f1, false, true)}},
    {"RxvtHomeAndEnd", "rxvt-unicode", "\x1b[7~\x1b[8~", {named(Key::home), named(Key::end)}},
    {"XtermF12", "xterm-256color", "\x1b[24~", {named(Key::f12)}},
    {"F13IsShiftF1", "xterm-256color", "\x1b[25~", {named(Key::f1, true)}},
    {"LinuxConsoleF1", "linux", "\x1b[[A", {named(Key::f1)}},
    {"AltBackspace", "xterm-256color", "\x1b\x7f", {KeyEvent{8, Key::none, false, false, true}}},
    {"AltWithAccentedLetter", "xterm-256color", "\x1b\xc3\xa9", {KeyEvent{0x82, Key::none, false, false, true}}},
    {"EscBracketAloneIsAltBracket", "xterm-256color", "\x1b[", {alt_char('[')}},
    {"UnknownSs3Dropped", "xterm-256color", "\x1bOGx", {KeyEvent::byte('x')}},
    {"MouseLikeCsiMDropped", "xterm-256color", "\x1b[5Mz", {KeyEvent::byte('z')}},
    {"OscEndedByBelDropped", "xterm-256color", "\x1b]0;title\x07y", {KeyEvent::byte('y')}},
    {"OverlongUtf8Dropped", "xterm-256color", "\xc0\x80\xe0\x80\x80z", {KeyEvent::byte('z')}},
    {"SurrogateDropped", "xterm-256color", "\xed\xa0\x80z", {KeyEvent::byte('z')}},
};

// GoogleTest accepts only letters, digits and underscores in these names and refuses duplicates,
// so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoding, ::testing::ValuesIn(DECODE_CASES),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder("xterm-256color");
  // The cut falls between the two digits of 21. What has come so far could still turn into several
  // different keys, so nothing may be given out before the final ~.
  decoder.push("\x1b[2");
  EXPECT_TRUE(decoder.take().empty());
  EXPECT_TRUE(decoder.incomplete());
  decoder.push("1~");
  EXPECT_EQ(decoder.take(), std::vector<KeyEvent>{named(Key::f10)});
  EXPECT_FALSE(decoder.incomplete());
}

// A lone ESC is either the Esc key or the start of a sequence. The decoder holds it and
// incomplete() reports that; take(true) says that the wait is over, and only then does it become
// byte 27.
TEST(KeyDecoder, EscWaitsForTheTimeoutBeforeItCounts) {
  KeyDecoder decoder("xterm-256color");
  decoder.push("\x1b");
  EXPECT_TRUE(decoder.take().empty());
  EXPECT_TRUE(decoder.incomplete());
  EXPECT_EQ(decoder.take(true), std::vector<KeyEvent>{KeyEvent::byte(27)});
}

TEST(KeyDecoder, GraphicsAnswerSplitAcrossReadsIsDropped) {
  KeyDecoder decoder("xterm-256color");
  decoder.push("\x1b_Gi=3");
  EXPECT_TRUE(decoder.take().empty());
  // This piece ends between the ESC and the backslash that together close the answer. The ESC must
  // be neither given out as a key nor taken for the start of a new sequence.
  decoder.push("1;OK\x1b");
  EXPECT_TRUE(decoder.take().empty());
  // The backslash completes the terminator, so z is the first byte that counts as typed.
  decoder.push("\\z");
  EXPECT_EQ(decoder.take(true), std::vector<KeyEvent>{KeyEvent::byte('z')});
}

TEST(KeyDecoder, AnswerThatStopsComingDoesNotSwallowLaterKeys) {
  KeyDecoder decoder("xterm-256color");
  decoder.push("\x1b_Gi=31;O");
  // The timeout gives up the unfinished answer without turning its bytes into keys.
  EXPECT_TRUE(decoder.take(true).empty());
  // No terminator ever came. If the decoder were still inside the answer, this k would vanish into
  // it.
  decoder.push("k");
  EXPECT_EQ(decoder.take(), std::vector<KeyEvent>{KeyEvent::byte('k')});
}

// A reset drops whatever the decoder holds, as if it were new: the next
// bytes are read from the start of a sequence (the fuzzer resets one
// decoder between its inputs).
TEST(KeyDecoder, ResetForgetsWhatItHolds) {
  struct Case {
    const char* what;
    std::string held;
  };
  // Each entry stops the decoder at a different point, from a pending ESC to finished keys still
  // waiting in its queue, so a piece of state that reset() misses shows up under its own name.
  const Case cases[] = {
      {"a lone Esc", "\x1b"},
      {"a sequence cut short", "\x1b[1;5"},
      {"the Linux console's F-key introducer", "\x1b[["},
      {"a graphics answer", "\x1b_Gi=31;O"},
      {"an answer just before its ESC \\", "\x1b]11;rgb:0/0/0\x1b"},
      {"half a UTF-8 character", "\xc3"},
      {"keys decoded and not taken", "ab\x1b[A"},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm-256color");
    decoder.push(c.held);
    decoder.reset();
    EXPECT_FALSE(decoder.incomplete()) << c.what;
    // The bytes are chosen to expose leftovers: 0xA9 would complete the é begun by a held 0xC3,
    // and an answer still open would take in the backslash and the k.
    decoder.push("\xa9\\k");  // a stray continuation byte is dropped
    // Taken without the timeout: both keys must be ready at once, and the earlier a, b and Up must
    // not come before them.
    EXPECT_EQ(decoder.take(), (std::vector<KeyEvent>{KeyEvent::byte('\\'), KeyEvent::byte('k')})) << c.what;
  }
}

TEST(KeyDecoder, RandomBytesNeverCrashOrHang) {
  // A fixed pseudo-random stream of escape-heavy bytes; afterwards plain
  // keys still decode.
  KeyDecoder decoder("xterm-256color");
  // With a fixed start and unsigned arithmetic, which wraps at 2^32, every run produces the same
  // bytes and a failure can be repeated.
  std::uint32_t state = 12345;
  // 2000 rounds of 16 bytes make 32000 in all. One round in three takes with the timeout, so
  // sequences are sometimes cut off and sometimes carried over into the next chunk.
  for (int round = 0; round < 2000; ++round) {
    std::string chunk;
    for (int i = 0; i < 16; ++i) {
      state = state * 1103515245u + 12345u;
      // The top byte is used because the low bits of such a generator repeat after very short
      // periods.
      const std::uint8_t b = static_cast<std::uint8_t>(state >> 24);
      chunk.push_back(static_cast<char>((b & 3) == 0 ? 0x1b : b));
    }
    decoder.push(chunk);
    (void)decoder.take(round % 3 == 0);
  }
  (void)decoder.take(true);
  decoder.push("\x1b\\");  // ends an answer the noise may have begun
  (void)decoder.take(true);
  decoder.push("\rk");
  const std::vector<KeyEvent> events = decoder.take(true);
  // Stops the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(events.empty());
  // Only the last key is checked; what comes before it, the Enter included, is left open.
  EXPECT_EQ(events.back(), KeyEvent::byte('k'));
}

// A key as the decoder gives it, and what as_run_key must make of it.
struct ContextCase {
  const char* name;
  KeyEvent decoded;
  KeyEvent during_run;
};

// The decoder leaves Ctrl+C as byte 3 with ctrl. The separate step as_run_key turns it into Ctrl
// with scroll_lock, the same event the table expects for kitty's Ctrl+Pause, and must pass the
// other three keys through unchanged.
TEST(RunKeys, CtrlCBecomesTheBreakOnlyDuringTheRun) {
  const ContextCase cases[] = {
      {"CtrlC", ctrl_byte(3), named(Key::scroll_lock, false, true)},
      {"PlainC", KeyEvent::byte('c'), KeyEvent::byte('c')},
      {"Byte3WithoutCtrl", KeyEvent::byte(3), KeyEvent::byte(3)},
      {"Pause", named(Key::num_lock, false, true), named(Key::num_lock, false, true)},
  };
  for (const ContextCase& c : cases) EXPECT_EQ(as_run_key(c.decoded), c.during_run) << c.name;
}

}  // namespace
}  // namespace vortanex
