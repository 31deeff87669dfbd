// The byte scans in the form this build chose (plain loops or their SSE2 overlay), against
// what each must find: a stop byte at every position of a vector and past it, the limit
// before, on and after it, among bytes that the vector tests look at first and let go
// (other bytes below 27, bytes above 127). The scalar build runs the same tests.
#include "simd.hpp"

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t text_size = 70; // more than four vectors, and not a multiple of 16

// A text of bytes that no scan stops at, with scan_slack readable bytes after it; filler
// bytes past the limit are the kind the scans stop at, so that a scan reading past its
// limit is seen.
struct Text {
    std::array<char, text_size + scan_slack> bytes;
};

Text filler_text(std::string_view filler) {
    Text text{};
    for (std::size_t i = 0; i < text.bytes.size(); ++i) {
        text.bytes[i] = filler[i % filler.size()];
    }
    return text;
}

// Where a stop byte stands and where the scan's limit lies: each stop at each position,
// the limit one before it, on it, after it, and at the end.
template <typename Scan>
void check_every_position(std::string_view filler, std::string_view stops, Scan scan) {
    for (char stop : stops) {
        for (std::size_t at = 0; at < text_size; ++at) {
            for (std::size_t n : {at == 0 ? 0 : at - 1, at, at + 1, text_size}) {
                if (n > text_size) {
                    continue;
                }
                Text text = filler_text(filler);
                // Past the limit stands another stop, in the slack a vector may read.
                for (std::size_t past = n; past < text.bytes.size(); past += 7) {
                    text.bytes[past] = stop;
                }
                text.bytes[at] = stop;
                SCOPED_TRACE(testing::Message()
                             << "stop " << int(stop) << " at " << at << ", limit " << n);
                ASSERT_EQ(scan(text.bytes.data(), n), std::min(at, n));
            }
        }
    }
}

// Bytes below 27 that are no stop, and bytes above 127, which a signed comparison would
// take for small ones.
constexpr std::string_view tricky_filler = "ab\t\x01\x19\x1b \x80\xff\xe0z";

TEST(FindSpecial, StopsAtTheFirstLineFeedCarriageReturnNulOrCtrlZ) {
    std::string stops{'\n', '\r', '\0', ctrl_z};
    check_every_position(tricky_filler, stops,
                         [](const char* p, std::size_t n) { return find_special(p, n); });
}

TEST(FindSpecial, RunsToTheLimitOverOrdinaryBytes) {
    for (std::size_t n = 0; n <= text_size; ++n) {
        // A line feed at each distance past the limit, in the slack from n = text_size on.
        for (std::size_t past = n; past < n + scan_slack; ++past) {
            Text text = filler_text("abc xyz");
            text.bytes[past] = '\n';
            ASSERT_EQ(find_special(text.bytes.data(), n), n) << "limit " << n << ", past " << past;
        }
    }
}

TEST(FindFieldStop, StopsAtTheFirstBraceAndAtACommaOnlyWhenCommasCount) {
    constexpr std::string_view filler = "ab \\\x80\xff;:[]()";
    for (bool commas : {true, false}) {
        SCOPED_TRACE(commas ? "commas count" : "commas do not count");
        check_every_position(filler, "{}", [commas](const char* p, std::size_t n) {
            return find_field_stop(p, n, commas);
        });
    }
    check_every_position(filler, ",",
                         [](const char* p, std::size_t n) { return find_field_stop(p, n, true); });
    // Without commas a comma is an ordinary byte: the scan runs to the limit.
    for (std::size_t n = 0; n <= text_size; ++n) {
        Text text = filler_text(",a,b");
        ASSERT_EQ(find_field_stop(text.bytes.data(), n, false), n) << "limit " << n;
    }
}

TEST(CloseBraceBits, OneBitForEveryClosingBraceOfTheText) {
    for (std::size_t n = 16; n <= 64; ++n) {
        // Braces at every third byte, and at the first and the last; opening braces beside.
        Text text = filler_text("a{b");
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i % 3 == 2 || i == 0 || i == n - 1) {
                text.bytes[i] = '}';
                expected |= std::uint64_t{1} << i;
            }
        }
        text.bytes[n] = '}'; // past the text: no bit
        ASSERT_EQ(close_brace_bits(text.bytes.data(), n), expected) << "size " << n;
    }
}

} // namespace

// The last line feed of a range, wherever it stands among others and among bytes that
// are no line feed, with the bytes outside the range holding line feeds that must not be
// found.
TEST(FindLastLf, FindsTheLastLineFeedInsideTheRange) {
    for (std::size_t size = 1; size <= text_size; ++size) {
        for (std::size_t last = 0; last < size; ++last) {
            std::string text(text_size + 2, '\n');
            char* begin = text.data() + 1;
            for (std::size_t i = 0; i < size; ++i) {
                begin[i] = i == last || (i % 17 == 3 && i < last) ? '\n' : tricky_filler[i % 11];
            }
            SCOPED_TRACE(testing::Message() << "size " << size << ", last " << last);
            ASSERT_EQ(find_last_lf(begin, begin + size) - begin, std::ptrdiff_t(last));
        }
    }
}
