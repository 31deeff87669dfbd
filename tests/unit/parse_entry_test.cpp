// The entry parser: key, term and description of an "@entry{" record, and where its
// trailer starts.
#include "database.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct EntryCase {
    std::string record;
    int result;
    std::string key;
    std::string term;
    std::string description;
    std::string trailer; // record from the returned position on
};

std::string run(std::size_t n, char c) {
    return std::string(n, c);
}

std::vector<EntryCase> entry_cases() {
    const std::string long_key = run(3000, 'k');
    const std::string long_term = run(2000, 't');
    const std::string long_description = run(5000, 'd');
    return {
        {"@entry{cpu, CPU, central unit} ", 0, "cpu", "CPU", "central unit", " "},
        {"@entry{cpu}", 0, "cpu", "cpu", "", ""},
        {"@entry{a,,c}", 0, "a", "a", "c", ""},
        {"@entry{a, b, c, d}", 0, "a", "b", "c, d", ""},
        {"@entry{{x},y,z}", 0, "{x}", "y", "z", ""},
        {"@entry{a,{b,c},d}", 0, "a", "{b", "c},d", ""},
        {"@entry{a\\}b,c,d}", 0, "a\\}b", "c", "d", ""},
        {"@entry{a,b} more", 0, "a", "b", "", "more"},
        {"@entry{a{x,y}z,b,c}", 0, "a{x", "y}z", "b,c", ""},
        {"@entry{}", 0, "", "", "", ""},
        {"@entry{a,b", 1, "", "", "", ""},
        // An escaped brace is stored and does not change the depth.
        {"@entry{k,t,a \\{ b}", 0, "k", "t", "a \\{ b", ""},
        {"@entry{k,t,a \\} b}", 0, "k", "t", "a \\} b", ""},
        {"@entry{k,t,\\}}", 0, "k", "t", "\\}", ""},
        {"@entry{k,t,d\\}", 1, "", "", "", ""},
        {"@entry{k,t,{d}", 1, "", "", "", ""},
        {"@entry{", 1, "", "", "", ""},
        {"@entry{k", 1, "", "", "", ""},
        {"@entry{k,", 1, "", "", "", ""},
        {"@entry{k,t,", 1, "", "", "", ""},
        // Braced groups are stored whole; only the entry's own closing brace is dropped.
        {"@entry{k,t,a {b} {c, d} e}", 0, "k", "t", "a {b} {c, d} e", ""},
        // White space is skipped before term and description only, of six kinds.
        {"@entry{ k ,\t\n\v\f\r t ,\t\n\v\f\r d } x", 0, " k ", "t ", "d ", " x"},
        {"@entry{k, ,d}", 0, "k", "k", "d", ""},
        // After a closed key or term the skipping runs past the closing brace.
        {"@entry{a}  \t more", 0, "a", "a", "", "more"},
        {"@entry{a,b}\n\n", 0, "a", "b", "", ""},
        {"@entry{a,b,c}  trailer {x} ", 0, "a", "b", "c", "  trailer {x} "},
        // Fields are held whole at any length.
        {"@entry{" + long_key + "," + long_term + "," + long_description + "}", 0, long_key,
         long_term, long_description, ""},
        {"@entry{" + long_key + "}", 0, long_key, long_key, "", ""},
    };
}

TEST(ParseEntry, Table) {
    for (const EntryCase& row : entry_cases()) {
        SCOPED_TRACE(row.record.size() > 80 ? row.record.substr(0, 40) + "..." : row.record);
        // The buffers are overwritten, whatever they held before.
        std::string key = "old key";
        std::string term = "old term";
        std::string description = "old description";
        std::size_t position = 12345;
        ASSERT_EQ(parse_entry(row.record, key, term, description, position), row.result);
        if (row.result != 0) {
            continue;
        }
        EXPECT_EQ(key, row.key);
        EXPECT_EQ(term, row.term);
        EXPECT_EQ(description, row.description);
        ASSERT_LE(position, row.record.size());
        EXPECT_EQ(row.record.substr(position), row.trailer);
    }
}

} // namespace
