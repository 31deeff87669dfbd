#include "message.hpp"

#include "globals.hpp"
#include "textio.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// Formats into a buffer that grows to any length; messages quote whole input lines.
void format_into(std::string& out, const char* format, va_list args) {
    char small[512];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else {
        std::size_t old = out.size();
        out.resize(old + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, again);
        out.resize(old + static_cast<std::size_t>(n));
    }
    va_end(again);
}

std::string message_text;

void write_raw(int fd, const char* text) {
    std::size_t size = std::strlen(text);
    while (size > 0) {
        ssize_t n = write(fd, text, size);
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
    bool to_log = (channels & logfile) && level <= verbosity + 1;
    if (!to_screen && !to_log) {
        return;
    }
    // Progress markers are most messages of a run: they need no formatting.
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
    _exit(3);
}

void install_out_of_memory_handler() {
    std::set_new_handler(out_of_memory);
}
