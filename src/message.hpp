// Messages: leveled output to the screen and the log file, error reports, fatal checks.
#ifndef WORDLARK_MESSAGE_HPP
#define WORDLARK_MESSAGE_HPP

#include "format.hpp"
#include "globals.hpp"

// Channel mask bits of log_message.
inline constexpr int screen = 1;
inline constexpr int logfile = 2;
inline constexpr int screen_and_log = screen | logfile;

// Writes the formatted text to standard output when level <= verbosity and the mask has
// `screen`, and to the log file when level <= verbosity + 1 and the mask has `logfile`.
// Adds nothing to the text and never flushes.
void log_message(int level, int channels, const char* format, ...) WORDLARK_PRINTF(3, 4);

// Whether log_message(level, channels, ...) writes anything, for the messages of every
// reference and entry that the default verbosity leaves out: asked first, they cost no
// call with a dozen arguments each.
inline bool log_wanted(int level, int channels) {
    return ((channels & screen) != 0 && level <= verbosity) ||
           ((channels & logfile) != 0 && level <= verbosity + 1);
}

// A progress marker, one character other than LF: what log_message(2, screen, marker)
// writes, without the call. A run writes one for every reference and entry.
inline void log_marker(char marker) {
    if (verbosity >= 2) {
        text_write_char(stdout_writer, marker);
    }
}

// Reports a failed file operation on standard error as "\n<progname>: <message>: <system
// text>\n", using errno as it was on entry. Flushes standard output first and every output
// stream afterwards.
void report_error(const char* format, ...) WORDLARK_PRINTF(1, 2);

// Writes the fatal-check diagnostic for `condition` to standard error and ends the program
// with status 3 at once, without writing out what the output streams still buffer.
[[noreturn]] void fatal_check_failed(const char* condition, const char* file, int line);

// Ends the program through fatal_check_failed when ok is false.
#define FATAL_CHECK(ok, condition)                                                                 \
    do {                                                                                           \
        if (!(ok)) {                                                                               \
            fatal_check_failed(condition, __FILE_NAME__, __LINE__);                                \
        }                                                                                          \
    } while (0)

// The two printf arguments that print a std::string_view by its length: "%.*s".
#define VIEW(text) static_cast<int>((text).size()), (text).data()

// Routes every failed allocation of the standard library to the fatal diagnostic.
void install_out_of_memory_handler();

#endif
