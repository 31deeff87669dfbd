// The TeX scanner of the converter: finds the commands that TeX would read in a file, past
// comments, verbatim environments and the arguments of \verb and \lstinline, and reads the
// arguments that follow a command.
#ifndef WORDLARK_CONVERT_SCAN_HPP
#define WORDLARK_CONVERT_SCAN_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A control sequence in a text: text[start] is its backslash, the name runs up to end.
struct Command {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string_view name;
};

// Finds the next command at or after pos outside comments and verbatim text, and moves pos
// past its name. False at the end of the text.
bool next_command(std::string_view text, std::size_t& pos, Command& command);

// Skips blanks, tabs, one line end and comments, as TeX does before an argument; stops
// before an empty line, which ends a paragraph.
std::size_t skip_blanks(std::string_view text, std::size_t pos);

// When text[pos] opens a group ('{'), sets end past the brace that closes it, counting
// neither escaped braces nor those in comments. False when there is no group or it does
// not close.
bool read_group(std::string_view text, std::size_t pos, std::size_t& end);

// The same for an optional argument in brackets, which braces inside it may hide.
bool read_bracket(std::string_view text, std::size_t pos, std::size_t& end);

// The inside of a group or bracket read from [begin, end).
inline std::string_view inner(std::string_view text, std::size_t begin, std::size_t end) {
    return text.substr(begin + 1, end - begin - 2);
}

// The text as TeX reads it for a value: comments removed with their line end and the
// blanks at the start of the next line.
std::string strip_comments(std::string_view text);

// The offsets at which lines start, to give a position its line number.
std::vector<std::size_t> line_starts(std::string_view text);
int line_at(const std::vector<std::size_t>& starts, std::size_t pos);

// Reading a command's arguments in turn: each skips the blanks before it and, when the
// argument is there, moves pos past it; otherwise pos stays.
bool take_star(std::string_view text, std::size_t& pos);
bool take_optional(std::string_view text, std::size_t& pos, std::string_view& inside);
bool take_group(std::string_view text, std::size_t& pos, std::string_view& inside);

// Blanks at both ends removed.
std::string_view trim(std::string_view text);

#endif
