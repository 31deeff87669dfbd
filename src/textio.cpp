#include "textio.hpp"

#include "platform.hpp"
#include "simd.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t default_block_size = 64 * 1024;

// Refills the block. Returns false at the end of the file or after a read error.
bool fill_block(TextReader& reader) {
    if (reader.ended) {
        return false;
    }
    for (;;) {
        std::ptrdiff_t n = file_read(reader.fd, reader.block.get(), reader.block_size);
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

// Every read block is followed by this much room, so that a scan may load whole vectors.
constexpr std::size_t block_slack = 16;
static_assert(block_slack >= scan_slack); // find_special

// The byte-order mark that editors put at the start of a UTF-8 file. Only there is it
// skipped; anywhere else, or cut short, its bytes are text like any other.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The first block of a file, read from its start past a byte-order mark. A first read
// that gives fewer bytes than the mark, all of them the mark's, is followed by more reads
// until the bytes tell; what they read goes in behind those bytes (the block has room for
// the mark beyond its size).
bool fill_first_block(TextReader& reader) {
    if (!fill_block(reader)) {
        return false;
    }
    char* block = reader.block.get();
    while (reader.len < byte_order_mark.size() &&
           byte_order_mark.starts_with(std::string_view(block, reader.len))) {
        char kept[byte_order_mark.size()];
        std::size_t kept_size = reader.len;
        std::memcpy(kept, block, kept_size);
        if (!fill_block(reader)) {
            break; // the block still holds the bytes kept: they are the whole file
        }
        std::memmove(block + kept_size, block, reader.len);
        std::memcpy(block, kept, kept_size);
        reader.len += kept_size;
    }
    if (std::string_view(block, reader.len).starts_with(byte_order_mark)) {
        reader.pos = byte_order_mark.size();
    }
    return true;
}

// Refills the block; the first one of a file is read past its byte-order mark.
bool next_block(TextReader& reader) {
    return reader.len == 0 ? fill_first_block(reader) : fill_block(reader);
}

// Returns 0, or the errno of the write that failed.
int write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        std::ptrdiff_t n = file_write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            // Nothing taken and no reason given: trying again could loop for ever.
            return EIO;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Keeps a file's first failure; error 0 is none.
void keep_error(TextWriter& writer, int error) {
    if (writer.file && writer.error == 0) {
        writer.error = error;
    }
}

} // namespace

int text_open(TextReader& reader, const char* name, std::size_t block_size) {
    int fd = file_open_read(name);
    if (fd < 0) {
        return 1;
    }
    reader.fd = fd;
    reader.block_size = block_size ? block_size : default_block_size;
    reader.block =
        std::make_unique<char[]>(reader.block_size + byte_order_mark.size() + block_slack);
    reader.pos = reader.len = 0;
    reader.ended = false;
    reader.error = 0;
    return 0;
}

bool text_read_piece(TextReader& reader, TextPiece& piece) {
    piece.filled = false;
    // The common case: the whole line lies in the block, free of CR, NUL and Ctrl-Z.
    if (reader.pos < reader.len) {
        const char* start = reader.block.get() + reader.pos;
        std::size_t avail = std::min(reader.len - reader.pos, piece_max);
        std::size_t run = find_special(start, avail);
        if (run < avail && start[run] == '\n') {
            piece.text = std::string_view(start, run + 1);
            reader.pos += run + 1;
            return true;
        }
    }
    std::string& text = piece.storage;
    text.clear();
    std::size_t count = 0; // bytes of the piece, NULs included, CRs not
    bool visible = true;
    bool line_end = false;
    while (count < piece_max && !line_end) {
        if (reader.pos == reader.len && !next_block(reader)) {
            break;
        }
        const char* start = reader.block.get() + reader.pos;
        std::size_t avail = std::min(reader.len - reader.pos, piece_max - count);
        std::size_t run = find_special(start, avail);
        if (visible) {
            text.append(start, run);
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
        } else {
            line_end = true;
            if (visible) {
                text.push_back('\n');
            }
        }
    }
    piece.text = text;
    // A full piece may still be followed by its LF, which then arrives as a piece of its own.
    piece.filled = !line_end && count == piece_max;
    return count > 0;
}

void text_close(TextReader& reader) {
    if (reader.fd >= 0) {
        file_close(reader.fd);
    }
    reader.fd = -1;
    reader.block.reset();
}

int text_create(TextWriter& writer, const char* name) {
    // An existing file is written over and cut where the writing ends (text_discard), not
    // truncated first: that reuses its cached pages and disk blocks, where truncating frees
    // them all and makes the file system write the whole new file out at close, which
    // costs about as much again as writing it.
    int fd = file_create(name);
    if (fd < 0) {
        return 1;
    }
    writer.fd = fd;
    writer.size = 0;
    writer.error = 0;
    writer.file = true;
    return 0;
}

void text_write(TextWriter& writer, std::string_view text) {
    text_write_parts(writer, &text, 1);
}

char* text_room(TextWriter& writer, std::size_t size) {
    // Every byte may be a LF that becomes two.
    std::size_t needed = writer.size + 2 * size;
    if (needed > writer.capacity) {
        std::size_t capacity = std::max({needed, 2 * writer.capacity, write_threshold + 4096});
        // Left uninitialised (make_unique_for_overwrite, which older C++ libraries lack).
        std::unique_ptr<char[]> buffer(new char[capacity]);
        if (writer.size != 0) {
            std::memcpy(buffer.get(), writer.buffer.get(), writer.size);
        }
        writer.buffer = std::move(buffer);
        writer.capacity = capacity;
    }
    return writer.buffer.get() + writer.size;
}

void text_commit(TextWriter& writer, std::size_t size) {
    // Each LF becomes CR LF in place, from the back: lines and messages hold one or two.
    // The count finds the last LF, the one that most texts hold alone; any before it are
    // searched for again from the back.
    char* text = writer.buffer.get() + writer.size;
    char* end = text + size;
    std::size_t lfs = 0;
    char* lf = nullptr;
    for (char* p = text;
         (p = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
         nullptr;
         ++p) {
        ++lfs;
        lf = p;
    }
    writer.size += size + lfs;
    char* from = end; // end of the part still to move
    char* to = from + lfs;
    for (; lfs > 0; --lfs) {
        std::size_t tail = static_cast<std::size_t>(from - (lf + 1));
        to -= tail;
        std::memmove(to, lf + 1, tail);
        *--to = '\n';
        *--to = '\r';
        from = lf;
        if (lfs > 1) {
            lf = find_last_lf(text, from);
        }
    }
    if (writer.size >= write_threshold) {
        text_flush(writer);
    }
}

void text_write_parts(TextWriter& writer, const std::string_view* parts, std::size_t count) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        size += parts[i].size();
    }
    char* out = text_room(writer, size);
    for (std::size_t i = 0; i < count; ++i) {
        out = put_text(out, parts[i]);
    }
    text_commit(writer, size);
}

void text_flush(TextWriter& writer) {
    // After a failure nothing more goes out: a later write that worked again (space freed
    // on the disk) would leave a gap in the file, where a file cut short is plain to see.
    if (writer.fd >= 0 && writer.size != 0 && writer.error == 0) {
        keep_error(writer, write_all(writer.fd, writer.buffer.get(), writer.size));
    }
    writer.size = 0;
}

void text_discard(TextWriter& writer) {
    if (writer.fd > 2) {
        // Whatever an older, longer file held past this point goes.
        if (int error = file_end_here(writer.fd); error != 0) {
            keep_error(writer, error);
        }
        if (file_close(writer.fd) != 0) {
            keep_error(writer, errno);
        }
    }
    writer.fd = -1;
    writer.size = 0;
}
