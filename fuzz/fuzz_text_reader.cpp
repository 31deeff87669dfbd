// Fuzzes text_read_piece: the fuzzer's bytes become a file (a memfd), which is read to its
// end with several block sizes. Every reading must give exactly the pieces of the DOS text
// stream model, built here in one pass over the bytes:
//   - the UTF-8 byte-order mark EF BB BF is skipped when it is the file's first three bytes;
//   - every CR byte is dropped; the first Ctrl-Z ends the file;
//   - a piece is the next bytes up to and including a LF, at most 1023 of them, or what is
//     left at the end of the file;
//   - its visible text stops before its first NUL byte;
//   - it is `filled` when it holds 1023 bytes and does not end with a LF.
#include "textio.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int file = -1;
char file_name[64];

struct Piece {
    std::string text;
    bool filled;
};

std::vector<Piece> model_pieces(const char* data, std::size_t size) {
    std::string stream;
    std::size_t start = std::string_view(data, size).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t i = start; i < size && data[i] != 26; ++i) {
        if (data[i] != '\r') {
            stream.push_back(data[i]);
        }
    }
    std::vector<Piece> pieces;
    std::size_t begin = 0;
    while (begin < stream.size()) {
        std::size_t end = begin;
        while (end < stream.size() && end - begin < piece_max && stream[end] != '\n') {
            ++end;
        }
        bool has_lf = end < stream.size() && end - begin < piece_max;
        if (has_lf) {
            ++end;
        }
        std::string bytes = stream.substr(begin, end - begin);
        pieces.push_back({bytes.substr(0, bytes.find('\0')), !has_lf && bytes.size() == piece_max});
        begin = end;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    file = memfd_create("fuzz_text_reader", 0);
    if (file < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    std::snprintf(file_name, sizeof file_name, "/proc/self/fd/%d", file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    if (ftruncate(file, 0) != 0 ||
        (size > 0 && pwrite(file, bytes, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    std::vector<Piece> expected = model_pieces(bytes, size);

    // 0 is the reader's own block size; the small ones make pieces cross block boundaries.
    for (std::size_t block_size :
         {std::size_t{0}, std::size_t{7}, std::size_t{piece_max}, std::size_t{piece_max + 2}}) {
        TextReader reader;
        if (text_open(reader, file_name, block_size) != 0) {
            std::abort();
        }
        TextPiece piece;
        std::size_t count = 0;
        while (text_read_piece(reader, piece)) {
            if (count >= expected.size() || piece.text != expected[count].text ||
                piece.filled != expected[count].filled) {
                std::abort();
            }
            ++count;
        }
        // The end is final, and it is not an error.
        if (count != expected.size() || text_read_piece(reader, piece) || reader.error != 0) {
            std::abort();
        }
        text_close(reader);
    }
    return 0;
}
