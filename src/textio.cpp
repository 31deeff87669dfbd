#include "textio.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t default_block_size = 64 * 1024;
constexpr std::size_t write_threshold = 64 * 1024;
constexpr char ctrl_z = 26;

// Refills the block. Returns false at the end of the file or after a read error.
bool fill_block(TextReader& reader) {
    if (reader.ended) {
        return false;
    }
    for (;;) {
        ssize_t n = read(reader.fd, reader.block.get(), reader.block_size);
        if (n > 0) {
            reader.pos = 0;
            reader.len = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reader.error = errno;
        }
        reader.ended = true;
        return false;
    }
}

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

int text_open(TextReader& reader, const char* name, std::size_t block_size) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 1;
    }
    reader.fd = fd;
    reader.block_size = block_size ? block_size : default_block_size;
    reader.block = std::make_unique<char[]>(reader.block_size);
    reader.pos = reader.len = 0;
    reader.ended = false;
    reader.error = 0;
    return 0;
}

bool text_read_piece(TextReader& reader, TextPiece& piece) {
    piece.text.clear();
    piece.filled = false;
    std::size_t count = 0; // bytes of the piece, NULs included, CRs not
    bool visible = true;
    while (count < piece_max) {
        if (reader.pos == reader.len && !fill_block(reader)) {
            break;
        }
        // Take a run of the block that can hold no LF, CR, NUL or Ctrl-Z in one go.
        const char* start = reader.block.get() + reader.pos;
        std::size_t avail = std::min(reader.len - reader.pos, piece_max - count);
        std::size_t run = 0;
        while (run < avail) {
            char c = start[run];
            if (c == '\n' || c == '\r' || c == '\0' || c == ctrl_z) {
                break;
            }
            ++run;
        }
        if (visible) {
            piece.text.append(start, run);
        }
        count += run;
        reader.pos += run;
        if (run == avail) {
            continue;
        }
        char c = start[run];
        reader.pos += 1;
        if (c == '\r') {
            continue;
        }
        if (c == ctrl_z) {
            reader.ended = true;
            reader.pos = reader.len;
            break;
        }
        count += 1;
        if (c == '\0') {
            visible = false;
            continue;
        }
        if (visible) {
            piece.text.push_back('\n');
        }
        return true;
    }
    // A full piece may still be followed by its LF, which then arrives as a piece of its own.
    piece.filled = count == piece_max;
    return count > 0;
}

void text_close(TextReader& reader) {
    if (reader.fd >= 0) {
        close(reader.fd);
    }
    reader.fd = -1;
    reader.block.reset();
}

int text_create(TextWriter& writer, const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return 1;
    }
    writer.fd = fd;
    writer.buffer.clear();
    return 0;
}

void text_write(TextWriter& writer, std::string_view text) {
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            writer.buffer.append(text);
            break;
        }
        writer.buffer.append(text.substr(0, lf));
        writer.buffer.append("\r\n");
        text.remove_prefix(lf + 1);
    }
    if (writer.buffer.size() >= write_threshold) {
        text_flush(writer);
    }
}

void text_flush(TextWriter& writer) {
    if (writer.fd >= 0 && !writer.buffer.empty()) {
        write_all(writer.fd, writer.buffer.data(), writer.buffer.size());
    }
    writer.buffer.clear();
}

void text_discard(TextWriter& writer) {
    if (writer.fd > 2) {
        close(writer.fd);
    }
    writer.fd = -1;
    writer.buffer.clear();
}
