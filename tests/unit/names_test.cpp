// The file-name rules of the driver: default extensions and derived output names.
#include "main.hpp"

#include "platform.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    const char* extension;
    const char* result;
};

TEST(AddDefaultExtension, Table) {
    const NameCase rows[] = {
        {"paper", ".aux", "paper.aux"},
        {"db", ".gdf", "db.gdf"},
        {"-v2", ".aux", "-v2.aux"},
        {"-x", ".gdf", "-x.gdf"},
        {"dir/paper", ".aux", "dir/paper.aux"},
        {"", ".aux", ".aux"},
        // A dot anywhere keeps the name as it is, also one in a directory part.
        {"paper.tex", ".aux", "paper.tex"},
        {"db.x", ".gdf", "db.x"},
        {"my.thesis.aux", ".aux", "my.thesis.aux"},
        {"paper.", ".aux", "paper."},
        {"./paper", ".aux", "./paper"},
        {"dir.d/paper", ".aux", "dir.d/paper"},
        {".", ".aux", "."},
    };
    for (const NameCase& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.name + "\" with " + row.extension);
        EXPECT_EQ(add_default_extension(row.name, row.extension), row.result);
    }
}

TEST(ReplaceExtension, Table) {
    const NameCase rows[] = {
        // The part before the first dot, whatever follows it.
        {"paper.aux", ".wls", "paper.wls"},
        {"paper.aux", ".wlg", "paper.wlg"},
        {"paper.tex", ".wls", "paper.wls"},
        {"my.thesis.aux", ".wls", "my.wls"},
        {"my.thesis.aux", ".wlg", "my.wlg"},
        {"paper.", ".wls", "paper.wls"},
        {"paper", ".wls", "paper.wls"},
        {"dir/paper.aux", ".wls", "dir/paper.wls"},
        {"dir.d/paper.aux", ".wls", "dir.wls"},
        {"-v2.aux", ".wls", "-v2.wls"},
        // Nothing before the first dot: up to the last dot after the last slash.
        {"./paper.aux", ".wls", "./paper.wls"},
        {"./paper.aux", ".wlg", "./paper.wlg"},
        {"../x/paper.aux", ".wls", "../x/paper.wls"},
        {"../x/my.thesis.aux", ".wls", "../x/my.thesis.wls"},
        {".hidden.aux", ".wls", ".hidden.wls"},
        {".aux", ".wls", ".wls"},
        // ... or the whole name when no dot follows the last slash.
        {"./paper", ".wls", "./paper.wls"},
        {"../x/paper", ".wlg", "../x/paper.wlg"},
        {"../x.d/paper", ".wls", "../x.d/paper.wls"},
    };
    for (const NameCase& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.name + "\" with " + row.extension);
        EXPECT_EQ(replace_extension(row.name, row.extension), row.result);
    }
}

// Where a backslash or a colon ends a directory part (Windows), an empty base is found after
// it as after a slash; elsewhere both are characters of a file name like any other.
TEST(ReplaceExtension, BackslashAndColonEndADirectoryOnWindowsOnly) {
    struct Row {
        const char* name;
        const char* windows;
        const char* elsewhere;
    };
    const Row rows[] = {
        {".\\paper", ".\\paper.wls", ".wls"},
        {".\\paper.aux", ".\\paper.wls", ".\\paper.wls"},
        {"..\\x.d\\paper", "..\\x.d\\paper.wls", "..\\x.wls"},
        {"..\\x\\my.thesis.aux", "..\\x\\my.thesis.wls", "..\\x\\my.thesis.wls"},
        {"./x.d\\paper", "./x.d\\paper.wls", "./x.wls"},
        {".:paper", ".:paper.wls", ".wls"},
    };
    bool windows = std::string_view(directory_separators).find('\\') != std::string_view::npos;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(replace_extension(row.name, ".wls"), windows ? row.windows : row.elsewhere);
    }
}

} // namespace
