// The fields of the database as the converter writes them: makeindex's characters quoted,
// commas in a term kept from ending it, and every entry read back by Wordlark's own entry
// parser as written.
#include "database.hpp"
#include "gdf_field.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    std::string tex;
    bool term;
    std::string field;
};

std::vector<FieldCase> field_cases() {
    return {
        {"central processing unit", false, "central processing unit"},
        // makeindex's characters, quoted with '"'.
        {"a \"b\" c", false, "a \"\"b\"\" c"},
        {"name@example.org", false, "name\"@example.org"},
        {"$a|b$", false, "$a\"|b$"},
        {"100\\% and ! stay", false, "100\\% and ! stay"},
        // A backslash protects a '"' after it from makeindex: an accent stays.
        {"M\\\"uller", true, "M\\\"uller"},
        // TeX's control symbols \@ and \| through \csname, closed before a letter or blank.
        {"CPU\\@.", false, "CPU\\csname \"@\\endcsname."},
        {"\\@ x", false, "\\csname \"@\\endcsname{} x"},
        {"$\\|x\\|$", false, "$\\csname \"|\\endcsname{}x\\csname \"|\\endcsname$"},
        // A name of a package's internals keeps its letters; its '@' is quoted.
        {"\\foo@bar", false, "\\foo\"@bar"},
        // After \\ a character that makeindex or the entry parser would take otherwise.
        {"a\\\\\"b", false, "a\\\\\\relax{}\"\"b"},
        {"a\\\\{b}", false, "a\\\\\\relax{}{b}"},
        {"a\\\\", false, "a\\\\\\relax{}"},
        {"a\\\\ b", false, "a\\\\ b"},
        // Escaped braces stay; they count neither for TeX nor for the parser.
        {"\\{x\\}", false, "\\{x\\}"},
        // A comma ends the term, even in braces: in the term it is a character code.
        {"Smith, John", true, "Smith\\char44{} John"},
        {"{a,b}", true, "{a\\char44{}b}"},
        {"a\\,b", true, "a\\thinspace{}b"},
        {"a\\,1", true, "a\\thinspace1"},
        {"Smith, John", false, "Smith, John"},
        // One line: a line end is a blank, an empty line a paragraph end.
        {"one\n  two", false, "one two"},
        {"one\n\n  two", false, "one \\par two"},
        {"one  \n \t\n\n two", false, "one \\par two"},
        // A backslash that ends the text.
        {"a\\", false, "a\\ {}"},
    };
}

TEST(GdfField, Table) {
    for (const FieldCase& row : field_cases()) {
        SCOPED_TRACE(row.tex);
        EXPECT_EQ(gdf_field(row.tex, row.term), row.field);
    }
}

// Every field reaches the program as written: the entry parser gives back each field,
// and nothing after the entry.
TEST(GdfField, EntryParsesBack) {
    for (const FieldCase& row : field_cases()) {
        SCOPED_TRACE(row.tex);
        std::string term = gdf_field(row.tex, true);
        std::string description = gdf_field(row.tex, false);
        std::string line = gdf_entry("key", term, description);
        ASSERT_EQ(line.back(), '\n');
        line.pop_back();
        std::string key_out;
        std::string term_out;
        std::string description_out;
        std::size_t position = 0;
        ASSERT_EQ(parse_entry(line, key_out, term_out, description_out, position), 0);
        EXPECT_EQ(key_out, "key");
        EXPECT_EQ(term_out, term);
        EXPECT_EQ(description_out, description);
        EXPECT_EQ(position, line.size());
    }
}

TEST(GdfField, EmptyTermStaysEmpty) {
    EXPECT_EQ(gdf_entry("k", "", "d"), "@entry{k, {}, d}\n");
}

struct KeyCase {
    std::string key;
    bool usable;
};

TEST(GdfField, Keys) {
    const std::vector<KeyCase> cases = {
        {"cpu", true},
        {"a:b-c_d.e", true},
        {"two words", true},
        {"", false},
        {std::string(128, 'k'), true},
        {std::string(129, 'k'), false},
        {"*", false},
        {" cpu", false},
        {"cpu ", false},
        {"a  b", false},
        {"a{b", false},
        {"a}b", false},
        {"a\\b", false},
        {"a#b", false},
        {"a\"b", false},
        {"a@b", false},
        {"a|b", false},
        {"a%b", false},
        {"a,b", false},
        {"é", true},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(gdf_key_problem(row.key) == nullptr, row.usable);
    }
}

} // namespace
