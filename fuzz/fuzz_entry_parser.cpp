// Fuzzes parse_entry with records as the database reader hands them on: "@entry{" and any
// bytes after it. The result is checked against a description of the entry syntax that
// works on whole slices of the record instead of reading it character by character:
//   - the entry closes at the first "}" (not right after a backslash) that brings the brace
//     depth, 1 after "@entry{", back to 0; result 1 exactly when there is none;
//   - the key runs to the first "," before that brace, the term (after white space) to the
//     next ",", the description (after white space) to the brace; a missing term is the key;
//   - the trailer starts right after the brace when the description closed the entry, and
//     after the white space that follows the brace when the key or the term did.
#include "database.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view opening = "@entry{";

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t skip_white(std::string_view record, std::size_t position) {
    while (position < record.size() && is_white(record[position])) {
        ++position;
    }
    return position;
}

// Index of the brace that closes the entry, or npos.
std::size_t closing_brace(std::string_view record) {
    int depth = 1;
    for (std::size_t i = opening.size(); i < record.size(); ++i) {
        bool escaped = record[i - 1] == '\\';
        if (record[i] == '{' && !escaped) {
            ++depth;
        } else if (record[i] == '}' && !escaped && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

struct Fields {
    std::string_view key, term, description;
    std::size_t trailer;
};

Fields expected_fields(std::string_view record, std::size_t close) {
    Fields f{};
    std::size_t begin = opening.size();
    std::size_t comma1 = record.substr(0, close).find(',', begin);
    if (comma1 == std::string_view::npos) {
        f.key = record.substr(begin, close - begin);
        f.term = f.key;
        f.trailer = skip_white(record, close + 1);
        return f;
    }
    f.key = record.substr(begin, comma1 - begin);
    std::size_t term_begin = skip_white(record, comma1 + 1);
    std::size_t comma2 = record.substr(0, close).find(',', term_begin);
    if (comma2 == std::string_view::npos) {
        f.term = record.substr(term_begin, close - term_begin);
        f.trailer = skip_white(record, close + 1);
    } else {
        f.term = record.substr(term_begin, comma2 - term_begin);
        std::size_t description_begin = skip_white(record, comma2 + 1);
        f.description = record.substr(description_begin, close - description_begin);
        f.trailer = close + 1;
    }
    if (f.term.empty()) {
        f.term = f.key;
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string record(opening);
    record.append(reinterpret_cast<const char*>(data), size);
    // Stale contents must not leak into the result: the reader reuses its buffers.
    std::string key = "stale key", term = "stale term", description = "stale description";
    std::size_t position = 12345;
    int result = parse_entry(record, key, term, description, position);

    std::size_t close = closing_brace(record);
    if (result != (close == std::string_view::npos ? 1 : 0)) {
        std::abort();
    }
    if (result == 1) {
        return 0;
    }
    Fields expected = expected_fields(record, close);
    if (key != expected.key || term != expected.term || description != expected.description ||
        position != expected.trailer) {
        std::abort();
    }
    return 0;
}
