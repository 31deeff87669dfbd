/*
 * Filters, formats and writes the program's messages to the screen, the log file and standard
 * error. Ordinary messages pass a verbosity test and go into the buffered writers; error reports
 * take their cause from errno, so they must be called before anything else changes it. Both format
 * through one routine that tries a small fast formatter first and falls back to vsnprintf. Fatal
 * failures use neither the formatter nor the writers for their text: they write straight to
 * descriptor 2 and end the process.
 */
#include "message.hpp"

#include "globals.hpp"
#include "platform.hpp"
#include "textio.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Digits come out lowest first, so they are stored backwards from the end of the buffer: 305
// stores 5, 0, 3. The 24 bytes hold the 20 digits of the largest 64-bit value and a sign.
void append_number(std::string& out, unsigned long long value, bool negative) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) {
        *--p = '-';
    }
    out.append(p, static_cast<std::size_t>(end - p));
}

void append_signed(std::string& out, long long value) {
    // Negating in unsigned arithmetic keeps the lowest long long defined, since its magnitude,
    // 9223372036854775808, does not fit in the signed type.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    append_number(out, magnitude, value < 0);
}

// vsnprintf for the conversions the program's messages use (%s %.*s %d %lld %llu), several
// times faster: a run at the default verbosity logs one line per stored reference. Returns
// false at any other conversion, leaving a partial text that the caller drops.
bool format_plain(std::string& out, const char* format, va_list args) {
    for (const char* p = format;;) {
        const char* run = p;
        while (*p != '\0' && *p != '%') {
            ++p;
        }
        out.append(run, static_cast<std::size_t>(p - run));
        if (*p == '\0') {
            return true;
        }
        ++p;
        if (p[0] == 's') {
            out.append(va_arg(args, const char*));
            p += 1;
        } else if (p[0] == '.' && p[1] == '*' && p[2] == 's') {
            // The length is taken as exact, so the text needs no NUL, but the caller must pass a
            // length that is not negative and not past its end.
            int length = va_arg(args, int);
            out.append(va_arg(args, const char*), static_cast<std::size_t>(length));
            p += 3;
        } else if (p[0] == 'd') {
            append_signed(out, va_arg(args, int));
            p += 1;
        } else if (p[0] == 'l' && p[1] == 'l' && p[2] == 'd') {
            append_signed(out, va_arg(args, long long));
            p += 3;
        } else if (p[0] == 'l' && p[1] == 'l' && p[2] == 'u') {
            append_number(out, va_arg(args, unsigned long long), false);
            p += 3;
        } else {
            return false;
        }
    }
}

// Formats into a buffer that grows to any length; messages quote whole input lines.
void format_into(std::string& out, const char* format, va_list args) {
    std::size_t old = out.size();
    va_list again;
    // format_plain consumes args even when it gives up, so the fallback needs a copy taken before
    // the call.
    va_copy(again, args);
    if (format_plain(out, format, args)) {
        va_end(again);
        return;
    }
    out.resize(old);
    va_list measure;
    va_copy(measure, again);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, measure);
    va_end(measure);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        // The extra byte is for the NUL that vsnprintf writes: a 600-character result needs 601
        // bytes, then the last is cut off again.
        out.resize(old + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, again);
        out.resize(old + static_cast<std::size_t>(n));
    }
    va_end(again);
}

// Kept between calls so that its capacity is reused; each formatted log message overwrites it.
std::string message_text;

void write_raw(int fd, const char* text) {
    std::size_t size = std::strlen(text);
    while (size > 0) {
        // A write may take only part of the text, so the rest is tried again until a call makes no
        // progress.
        std::ptrdiff_t n = file_write(fd, text, size);
        if (n <= 0) {
            return;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void out_of_memory() {
    fatal_check_failed("memory != 0", __FILE_NAME__, __LINE__);
}

} // namespace

void log_message(int level, int channels, const char* format, ...) {
    bool to_screen = (channels & screen) && level <= verbosity;
    // The log takes one level more than the screen: at verbosity 2, a level 3 message reaches only
    // the log.
    bool to_log = (channels & logfile) && level <= verbosity + 1;
    if (!to_screen && !to_log) {
        return;
    }
    // Progress markers are most messages of a run: they need no formatting.
    if (format[0] != '\0' && format[0] != '%' && format[0] != '\n' && format[1] == '\0') {
        if (to_screen) {
            text_write_char(stdout_writer, format[0]);
        }
        if (to_log) {
            text_write_char(log_stream, format[0]);
        }
        return;
    }
    const char* end = format;
    while (*end != '\0' && *end != '%') {
        ++end;
    }
    std::string_view text(format, static_cast<std::size_t>(end - format));
    if (*end == '%') {
        va_list args;
        va_start(args, format);
        message_text.clear();
        format_into(message_text, format, args);
        va_end(args);
        text = message_text;
    }
    if (to_screen) {
        text_write(stdout_writer, text);
    }
    if (to_log) {
        text_write(log_stream, text);
    }
}

void report_error(const char* format, ...) {
    // Building the text below may change errno before strerror reads it.
    int saved = errno;
    std::string text = "\n";
    text += progname ? progname : "";
    text += ": ";
    va_list args;
    va_start(args, format);
    format_into(text, format, args);
    va_end(args);
    text += ": ";
    text += std::strerror(saved);
    text += "\n";
    text_flush(stdout_writer);
    text_write(stderr_writer, text);
    text_flush(stderr_writer);
    text_flush(output_stream);
    text_flush(log_stream);
}

void fatal_check_failed(const char* condition, const char* file, int line) {
    // Nothing may allocate here: this is also where a failed allocation ends up.
    char text[256];
    std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d\r\n", condition, file,
                  line);
    write_raw(2, text);
    write_raw(2, "Abnormal program termination\r\n");
    // The output files end where the writing stopped, as if they had been created anew.
    text_discard(output_stream);
    text_discard(log_stream);
    // Skips destructors and atexit handlers, which could touch state left half changed.
    std::_Exit(3);
}

void install_out_of_memory_handler() {
    // operator new calls the handler again and again until memory is found, so the handler must
    // not return; malloc never calls it.
    std::set_new_handler(out_of_memory);
}
