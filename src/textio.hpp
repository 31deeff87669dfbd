// Text I/O: DOS-style text input in bounded line pieces, and buffered CR LF output.
#ifndef WORDLARK_TEXTIO_HPP
#define WORDLARK_TEXTIO_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// The longest line piece a reader hands out: a line buffer of 1024 bytes less its terminator.
inline constexpr std::size_t piece_max = 1023;

// memcpy for the short texts of lines and fields: fixed-size moves that may overlap, where a
// call or a string instruction would cost more than the copy.
inline void copy_text(char* out, const char* p, std::size_t n) {
    if (n > 64) {
        std::memcpy(out, p, n);
    } else if (n >= 32) {
        std::memcpy(out, p, 32);
        std::memcpy(out + n - 32, p + n - 32, 32);
    } else if (n >= 16) {
        std::memcpy(out, p, 16);
        std::memcpy(out + n - 16, p + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, p, 8);
        std::memcpy(out + n - 8, p + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, p, 4);
        std::memcpy(out + n - 4, p + n - 4, 4);
    } else if (n > 0) {
        out[0] = p[0];
        out[n / 2] = p[n / 2];
        out[n - 1] = p[n - 1];
    }
}

// Whether text starts with prefix, a constant of 4 to 16 characters that the readers look
// for at the start of every line: two fixed-size loads that may overlap, where a call to
// memcmp would cost more than the comparison. Inlined by force, so that the prefix's size
// is a constant there.
[[gnu::always_inline]] inline bool starts_with_text(std::string_view text,
                                                    std::string_view prefix) {
    std::size_t n = prefix.size();
    if (text.size() < n) {
        return false;
    }
    auto same = [&](std::size_t at, auto word) {
        decltype(word) a;
        decltype(word) b;
        std::memcpy(&a, text.data() + at, sizeof a);
        std::memcpy(&b, prefix.data() + at, sizeof b);
        return a == b;
    };
    if (n >= 8) {
        return same(0, std::uint64_t{}) && same(n - 8, std::uint64_t{});
    }
    return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
}

// One open input file. A byte-order mark at its start is skipped, every CR byte is dropped,
// the first Ctrl-Z ends the file, and a read error ends it too (remembered in `error`). The
// file is read in large blocks.
struct TextReader {
    int fd = -1;
    std::unique_ptr<char[]> block;
    std::size_t block_size = 0;
    std::size_t pos = 0;
    std::size_t len = 0;
    bool ended = false;
    int error = 0; // errno of the read that failed, 0 if none
};

// One line piece as the readers see it. text is valid until the next read from the same
// reader: it views into the reader's block when it can, otherwise into storage.
struct TextPiece {
    std::string_view text; // visible text: stops before the first NUL byte of the piece
    bool filled = false;   // the piece ended because it reached piece_max bytes without a LF
    std::string storage;
};

// Opens name for reading. Returns 0, or 1 with errno set when the open fails.
// block_size 0 means the default; tests pass small sizes to cross block boundaries.
int text_open(TextReader& reader, const char* name, std::size_t block_size = 0);

// Reads the next piece: up to piece_max bytes, ending after a LF, where the piece is full,
// or at the end of the file. Returns false when the file has nothing more.
bool text_read_piece(TextReader& reader, TextPiece& piece);

// Closes the file; the reader may be opened again.
void text_close(TextReader& reader);

// A buffered output stream whose every LF is stored as CR LF.
struct TextWriter {
    int fd = -1;
    std::unique_ptr<char[]> buffer = nullptr;
    std::size_t size = 0;     // bytes buffered
    std::size_t capacity = 0; // of buffer
    // For a file of text_create: errno of its first failed write, cut or close, 0 if none.
    // It outlives text_discard, so that the caller learns of a failure in the close too.
    int error = 0;
    bool file = false; // created by text_create; only a file keeps its error
};

inline TextWriter stdout_writer{.fd = 1};
inline TextWriter stderr_writer{.fd = 2};

// Creates name, or opens it to be written over, for writing. Returns 0, or 1 with errno set.
// The file holds exactly what was written once text_discard has closed it. At its first
// failure the writer stops writing: the file then holds what was written before it.
int text_create(TextWriter& writer, const char* name);

// Appends text, turning each LF into CR LF. Writes out when the buffer is large.
void text_write(TextWriter& writer, std::string_view text);

// Appends the parts one after the other, as text_write would, in one step.
void text_write_parts(TextWriter& writer, const std::string_view* parts, std::size_t count);
inline void text_write_parts(TextWriter& writer, std::initializer_list<std::string_view> parts) {
    text_write_parts(writer, parts.begin(), parts.size());
}

// Appending in place, for the lines written most: text_room gives room for size bytes at
// the end of the buffer (and for the CR of each of their LFs); text_commit takes the size
// bytes written there, as text_write would take them.
char* text_room(TextWriter& writer, std::size_t size);
void text_commit(TextWriter& writer, std::size_t size);

// Writes out everything buffered. A file's first failure is kept in its error, after which
// the buffer is dropped at each flush; the standard streams ignore every failure.
void text_flush(TextWriter& writer);

// The buffered size at which a writer writes out.
inline constexpr std::size_t write_threshold = 256 * 1024;

// Appends one character other than LF. Inline: a run writes a progress marker for every
// reference and entry.
inline void text_write_char(TextWriter& writer, char c) {
    char* out =
        writer.size < writer.capacity ? writer.buffer.get() + writer.size : text_room(writer, 1);
    *out = c;
    if (++writer.size >= write_threshold) {
        text_flush(writer);
    }
}

// Copies text to out and returns the end of the copy; a literal is copied with a move of
// fixed size.
inline char* put_text(char* out, std::string_view text) {
    copy_text(out, text.data(), text.size());
    return out + text.size();
}
template <std::size_t N> char* put_text(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

// The size of a part that put_text copies; a literal's is a constant.
inline std::size_t part_size(std::string_view text) {
    return text.size();
}
template <std::size_t N> constexpr std::size_t part_size(const char (&)[N]) {
    return N - 1;
}

// text_write_parts with the parts as arguments, for the lines written most: assembled in
// place, a literal part moved with a move of fixed size, with nothing counted by hand.
template <typename... Parts>
requires(std::is_convertible_v<const Parts&, std::string_view>&&...) void text_write_parts(
    TextWriter& writer, const Parts&... parts) {
    std::size_t size = (part_size(parts) + ...);
    char* out = text_room(writer, size);
    ((out = put_text(out, parts)), ...);
    text_commit(writer, size);
}

// Closes the file without writing out what is still buffered, ending it where the writing
// ended; a failure to do so is kept in error as a failed write is. Allocates nothing.
void text_discard(TextWriter& writer);

#endif
