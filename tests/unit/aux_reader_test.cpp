// The scanners of the aux reader: the fields of a reference line and the name of an
// include line.
#include "aux_reader.hpp"

#include "aux_text.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One row of the table for scan_label_fields. A result of 0 means that five fields were found, 1
// that the line was refused; refused rows leave fields as {}.
struct FieldsCase {
    std::string name;
    // The text starts right at the first brace, so a blank or letter placed before that brace is
    // enough to have the line refused.
    std::string text; // what follows "\WLK@entry" on the line
    int result;
    std::array<std::string, 5> fields; // checked only when result is 0
};

std::string run(std::size_t n, char c) {
    return std::string(n, c);
}

// Five braced fields with field `index` replaced by `text`.
std::string with_field(int index, const std::string& text) {
    // The defaults form a line that scans with result 0, so a refusal can come from nothing but
    // the replaced text. index counts from 0 and must stay below 5.
    std::array<std::string, 5> fields = {"a", "n", "main", "n", "12"};
    fields[index] = text;
    std::string line;
    for (const std::string& field : fields) {
        line += braced(field);
    }
    return line + "\n";
}

// Written-out rows come first, then two generated groups. The rows own their strings, which
// matters because the scan hands back views.
std::vector<FieldsCase> fields_cases() {
    // 128 is the longest text that fits. One character more refuses the line in the first four
    // fields, but is merely cut off in the fifth.
    const std::string f128 = run(128, 'x');
    const std::string f129 = run(129, 'x');
    // A field ends at the first closing brace, without counting nested ones: "{l{i}" gives "l{i".
    // The next brace must follow at once. The fifth field may also end with the text, and then
    // keeps a line feed as content: "{12\n" gives "12\n", and "{\n" counts as non-empty, while a
    // bare "{" is refused.
    std::vector<FieldsCase> rows = {
        {"five fields", "{cpu}{p}{acr}{n}{12}\n", 0, {"cpu", "p", "acr", "n", "12"}},
        {"blanks, backslashes and braces inside fields",
         "{a b}{\\x}{l{i}{ {n}{1 2}\n",
         0,
         {"a b", "\\x", "l{i", " {n", "1 2"}},
        {"opening brace inside a field",
         "{x{y}{p}{acr}{n}{12}\n",
         0,
         {"x{y", "p", "acr", "n", "12"}},
        {"blank before the first brace", " {a}{n}{main}{n}{12}\n", 1, {}},
        {"blank between two fields", "{a} {n}{main}{n}{12}\n", 1, {}},
        {"blank before the fifth field", "{a}{n}{main}{n} {12}\n", 1, {}},
        {"other text before the first brace", "x{a}{n}{main}{n}{12}\n", 1, {}},
        {"nothing after the keyword", "", 1, {}},
        {"only a line feed after the keyword", "\n", 1, {}},
        {"empty first field", "{}{n}{main}{n}{12}\n", 1, {}},
        {"empty fourth field", "{a}{n}{main}{}{12}\n", 1, {}},
        {"empty fifth field", "{a}{n}{main}{n}{}\n", 1, {}},
        {"only four fields", "{a}{n}{main}{n}\n", 1, {}},
        {"only four fields, no line feed", "{a}{n}{main}{n}", 1, {}},
        {"fifth field opened and nothing more", "{a}{n}{main}{n}{", 1, {}},
        {"fourth field not closed", "{a}{n}{main}{n", 1, {}},
        {"fifth field of 200 characters cut to 128",
         "{a}{n}{main}{n}{" + run(200, 'p') + "}\n",
         0,
         {"a", "n", "main", "n", run(128, 'p')}},
        {"fifth field of 129 characters cut to 128",
         "{a}{n}{main}{n}{" + f129 + "}\n",
         0,
         {"a", "n", "main", "n", f128}},
        {"fifth field of 200 characters running to the line end",
         "{a}{n}{main}{n}{" + run(200, 'p') + "\n",
         0,
         {"a", "n", "main", "n", run(128, 'p')}},
        {"fifth field running to the line end keeps its LF",
         "{a}{n}{main}{n}{12\n",
         0,
         {"a", "n", "main", "n", "12\n"}},
        {"fifth field running to the end of a piece without LF",
         "{a}{n}{main}{n}{12",
         0,
         {"a", "n", "main", "n", "12"}},
        {"fifth field holding only the line feed",
         "{a}{n}{main}{n}{\n",
         0,
         {"a", "n", "main", "n", "\n"}},
        {"text after the fifth brace ignored",
         "{a}{n}{main}{n}{12} rest{x}}\n",
         0,
         {"a", "n", "main", "n", "12"}},
        {"a sixth field ignored", "{a}{n}{main}{n}{12}{13}\n", 0, {"a", "n", "main", "n", "12"}},
        {"fifth field of 128 characters",
         "{a}{n}{main}{n}{" + f128 + "}\n",
         0,
         {"a", "n", "main", "n", f128}},
    };
    // Stops before index 4, since an overlong fifth field is shortened instead of refused; the
    // rows above cover it.
    for (int i = 0; i < 4; ++i) {
        std::array<std::string, 5> fields = {"a", "n", "main", "n", "12"};
        // The expected fields change together with the line, so the long text must come back whole
        // and its neighbours unchanged.
        fields[i] = f128;
        std::string number = std::to_string(i + 1);
        rows.push_back({"128 characters in field " + number, with_field(i, f128), 0, fields});
        rows.push_back({"129 characters in field " + number, with_field(i, f129), 1, {}});
    }
    // Lines of 15 to 66 characters after the keyword, with every brace moving across 16, 32,
    // 48 and 64: texts of 16 to 64 characters are scanned 16 at a time, in steps that may
    // overlap, and other texts another way.
    for (std::size_t n = 1; n <= 52; ++n) {
        std::string first = run(n, 'a');
        std::string name = std::to_string(n) + "-character first field";
        // The fifth field is left open here so that the rows below can end it differently. The
        // text has n + 16 characters: n = 32 gives 48, a multiple of 16, and the closing brace
        // makes it 49.
        std::string text = "{" + first + "}{p}{acr}{n}{12";
        rows.push_back({name + ", closed", text + "}\n", 0, {first, "p", "acr", "n", "12"}});
        rows.push_back({name + ", not closed", text, 0, {first, "p", "acr", "n", "12"}});
        // Four complete fields at the very end of the text: the scan must not take anything beyond
        // it for a fifth.
        rows.push_back({name + ", one field short", "{" + first + "}{p}{acr}{n}", 1, {}});
        // A blank between earlier fields refuses the line, but here the fifth field has already
        // ended, so neither the blank nor the extra pair may change the result.
        rows.push_back({name + ", blank in the last brace pair",
                        text + "} {x}",
                        0,
                        {first, "p", "acr", "n", "12"}});
        // The empty fifth field must be refused, not skipped in favour of the "{12}" after it.
        rows.push_back({name + ", empty fifth field", "{" + first + "}{p}{acr}{n}{}{12}", 1, {}});
    }
    return rows;
}

TEST(ScanLabelFields, Table) {
    for (const FieldsCase& row : fields_cases()) {
        SCOPED_TRACE(row.name);
        // These are views, not copies; row stays alive until its comparisons are done, because the
        // loop keeps the returned vector.
        std::string_view fields[5];
        // A wrong result ends the whole test here, since the fields would mean nothing; a wrong
        // field below is reported and the loop goes on.
        ASSERT_EQ(scan_label_fields(row.text, fields), row.result);
        if (row.result == 0) {
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(fields[i], row.fields[i]) << "field " << i + 1;
            }
        }
    }
}

// One row for scan_include_name, with the same meaning of result; file_name is left empty where
// the line is refused.
struct IncludeCase {
    const char* name;
    std::string text; // what follows "\@input" on the line
    int result;
    std::string file_name;
};

TEST(ScanIncludeName, Table) {
    // The name follows the rules of a fifth field: it ends at the first closing brace or with the
    // text, keeps a line feed, is cut to 128 characters and may not be empty.
    const std::vector<IncludeCase> rows = {
        {"braced name", "{chap1.aux}\n", 0, "chap1.aux"},
        {"name with a directory and blanks", "{dir/my chap.aux}\n", 0, "dir/my chap.aux"},
        {"name running to the line end keeps its LF", "{chap1.aux\n", 0, "chap1.aux\n"},
        {"name running to the end of a piece", "{chap1.aux", 0, "chap1.aux"},
        {"text after the closing brace ignored", "{a.aux}{b.aux}\n", 0, "a.aux"},
        {"opening brace inside the name", "{a{b.aux}\n", 0, "a{b.aux"},
        {"name of 128 characters", braced(std::string(128, 'n')) + "\n", 0, std::string(128, 'n')},
        {"name of 200 characters cut to 128", braced(std::string(200, 'n')) + "\n", 0,
         std::string(128, 'n')},
        {"empty braces", "{}\n", 1, ""},
        {"blank before the brace", " {chap1.aux}\n", 1, ""},
        {"other text before the brace", "x{chap1.aux}\n", 1, ""},
        {"nothing after the keyword", "", 1, ""},
        {"only a brace", "{", 1, ""},
    };
    for (const IncludeCase& row : rows) {
        SCOPED_TRACE(row.name);
        std::string_view name;
        ASSERT_EQ(scan_include_name(row.text, name), row.result);
        // A refused line makes no promise about name, so it is compared after success alone.
        if (row.result == 0) {
            EXPECT_EQ(name, row.file_name);
        }
    }
}

} // namespace
