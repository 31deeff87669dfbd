// The key=value lists of definitions and options, and the TeX scanner that finds the
// commands of a file.
#include "keyval.hpp"
#include "scan.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct KeyvalCase {
    std::string text;
    std::vector<KeyValue> pairs;
};

TEST(Keyval, Table) {
    const std::vector<KeyvalCase> cases = {
        {"", {}},
        {"name=cpu", {{"name", "cpu", true}}},
        {" name = cpu , description = a unit ",
         {{"name", "cpu", true}, {"description", "a unit", true}}},
        // Braces protect commas and blanks; one pair around all of a value goes.
        {"description={a, b}, plural={ x }",
         {{"description", "a, b", true}, {"plural", " x ", true}}},
        {"name={a}{b}", {{"name", "{a}{b}", true}}},
        {"name={{a}}", {{"name", "{a}", true}}},
        // Only the first '=' outside braces divides.
        {"see=[see also]{a,b}", {{"see", "[see also]{a,b}", true}}},
        {"name=a=b", {{"name", "a=b", true}}},
        {"text={x=y}", {{"text", "x=y", true}}},
        // A key alone, and empty items.
        {"acronym,, toc ,", {{"acronym", "", false}, {"toc", "", false}}},
        {"nonumberlist, style=long", {{"nonumberlist", "", false}, {"style", "long", true}}},
        // An escaped brace or comma is text.
        {"name=a\\,b, description=\\{", {{"name", "a\\,b", true}, {"description", "\\{", true}}},
        {"name=", {{"name", "", true}}},
    };
    for (const KeyvalCase& row : cases) {
        SCOPED_TRACE(row.text);
        std::vector<KeyValue> pairs = parse_keyval(row.text);
        ASSERT_EQ(pairs.size(), row.pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].key, row.pairs[i].key);
            EXPECT_EQ(pairs[i].value, row.pairs[i].value);
            EXPECT_EQ(pairs[i].has_value, row.pairs[i].has_value);
        }
    }
}

TEST(Keyval, SplitList) {
    EXPECT_EQ(split_list(" a, {b, c} ,, d "), (std::vector<std::string>{"a", "b, c", "d"}));
    EXPECT_EQ(split_list(""), std::vector<std::string>{});
}

TEST(Keyval, StripComments) {
    EXPECT_EQ(strip_comments("name=a,% the name\n   description=b"), "name=a,description=b");
    EXPECT_EQ(strip_comments("100\\% sure"), "100\\% sure");
    EXPECT_EQ(strip_comments("a\\\\% gone\nb"), "a\\\\b");
}

struct ScanCase {
    std::string text;
    std::vector<std::string> commands;
};

// The commands TeX reads, past comments, verbatim text and inline code.
TEST(Scan, Commands) {
    const std::vector<ScanCase> cases = {
        {"\\gls{a} \\Gls{b}", {"gls", "Gls"}},
        {"% \\gls{a}\n\\gls{b}", {"gls"}},
        {"100\\% \\gls{a}", {"%", "gls"}},
        {"\\\\% \\gls{a}\nx", {"\\"}},
        {"\\verb|\\gls{a}| \\gls{b}", {"gls"}},
        {"\\verb*+\\gls{a}+\\gls{b}", {"gls"}},
        {"\\lstinline{\\gls{a}} \\lstinline[x]!\\gls{a}! \\gls{b}", {"gls"}},
        {"\\begin{verbatim}\n\\gls{a}\n\\end{verbatim}\\gls{b}", {"gls"}},
        {"\\begin{lstlisting}[x]\n\\gls{a}\n\\end{lstlisting}", {}},
        {"\\begin{itemize}\\gls{a}\\end{itemize}", {"begin", "gls", "end"}},
        {"\\gls@x \\glsx", {"gls@x", "glsx"}},
    };
    for (const ScanCase& row : cases) {
        SCOPED_TRACE(row.text);
        std::vector<std::string> found;
        std::size_t pos = 0;
        Command command;
        while (next_command(row.text, pos, command)) {
            found.emplace_back(command.name);
        }
        EXPECT_EQ(found, row.commands);
    }
}

TEST(Scan, Arguments) {
    std::string text = "\\newacronym [x] % note\n {cpu}{CPU} \n\n{next}";
    std::size_t pos = 11;
    std::string_view inside;
    ASSERT_TRUE(take_optional(text, pos, inside));
    EXPECT_EQ(inside, "x");
    ASSERT_TRUE(take_group(text, pos, inside));
    EXPECT_EQ(inside, "cpu");
    ASSERT_TRUE(take_group(text, pos, inside));
    EXPECT_EQ(inside, "CPU");
    // An empty line ends the arguments.
    std::size_t before = pos;
    EXPECT_FALSE(take_group(text, pos, inside));
    EXPECT_EQ(pos, before);
    // Braces in comments and escaped ones do not count.
    std::size_t end = 0;
    EXPECT_TRUE(read_group("{a % }\n \\} b}", 0, end));
    EXPECT_EQ(end, 13u);
    EXPECT_FALSE(read_group("{a", 0, end));
    EXPECT_TRUE(read_bracket("[a {]} [b]]", 0, end));
    EXPECT_EQ(end, 11u);
}

} // namespace
