// The TeX scanner. A command name is a backslash followed by letters (and '@', so that a
// name of a package's internals is never read as a shorter document command) or by one
// other character.
#include "scan.hpp"

#include <algorithm>

namespace {

// Walks TeX source by offsets, without expanding anything. next_command hands out one command
// after another and steps over comments and verbatim text; the caller then reads the arguments
// from the position it leaves, with take_star, take_optional and take_group. These move the
// position only when they find what they look for, so a caller can try one after the other. They
// rest on skip_blanks for the gap before an argument and on read_balanced for its end. The views
// handed out point into the caller's text and live no longer than it does.
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}

// The line end is missing on purpose from this set: callers treat it apart, since two in a row end
// a paragraph. The carriage return is in it, so CRLF files read the same.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The environments whose text TeX does not read as commands.
constexpr std::string_view verbatim_environments[] = {
    "verbatim",   "verbatim*", "Verbatim", "Verbatim*",    "BVerbatim",     "LVerbatim",
    "lstlisting", "minted",    "comment",  "filecontents", "filecontents*", "tcblisting"};

bool is_verbatim_environment(std::string_view name) {
    return std::find(std::begin(verbatim_environments), std::end(verbatim_environments), name) !=
           std::end(verbatim_environments);
}

// Gives the position of the line end itself, not the one after it, or the size of the text on a
// last line without one.
std::size_t end_of_line(std::string_view text, std::size_t pos) {
    std::size_t newline = text.find('\n', pos);
    return newline == std::string_view::npos ? text.size() : newline;
}

// Past an argument of \verb or \lstinline delimited by the character at pos: up to the next
// one on the same line.
std::size_t skip_delimited(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] == '\n') {
        return pos;
    }
    char delimiter = text[pos];
    std::size_t close = text.find(delimiter, pos + 1);
    std::size_t line_end = end_of_line(text, pos + 1);
    // For |a%b| at 0 the closing bar is at 4 and the result is 5. When the delimiter comes back
    // only on a later line, the result is the end of this line, so a missing one costs no more
    // than that line.
    return close == std::string_view::npos || close > line_end ? line_end : close + 1;
}

// Past the argument of \lstinline or \mintinline's code: [options], then {code} or a
// delimited text.
std::size_t skip_inline_code(std::string_view text, std::size_t pos) {
    std::size_t end = 0;
    if (pos < text.size() && text[pos] == '[' && read_bracket(text, pos, end)) {
        pos = end;
    }
    if (pos < text.size() && text[pos] == '{') {
        // The code is read as it stands: only unescaped braces nest.
        int depth = 0;
        for (std::size_t i = pos; i < text.size(); ++i) {
            if (text[i] == '{') {
                ++depth;
            } else if (text[i] == '}' && --depth == 0) {
                return i + 1;
            }
        }
        // A group that never closes takes the rest of the text with it.
        return text.size();
    }
    return skip_delimited(text, pos);
}

} // namespace

// Finds the first command at or after pos and leaves pos right behind its name, where the
// arguments begin. The name comes without its backslash, and is empty for a backslash that ends
// the text. On false, pos is at the end of the text.
bool next_command(std::string_view text, std::size_t& pos, Command& command) {
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '%') {
            pos = end_of_line(text, pos);
            continue;
        }
        if (c != '\\') {
            ++pos;
            continue;
        }
        std::size_t start = pos;
        std::size_t end = pos + 1;
        if (end < text.size() && is_letter(text[end])) {
            while (end < text.size() && is_letter(text[end])) {
                ++end;
            }
        } else if (end < text.size()) {
            ++end;
        }
        std::string_view name = text.substr(start + 1, end - start - 1);
        // Set before the special cases, so that a branch which finds no argument and just
        // continues still makes progress.
        pos = end;
        if (name == "verb") {
            if (pos < text.size() && text[pos] == '*') {
                ++pos;
            }
            pos = skip_delimited(text, pos);
            continue;
        }
        if (name == "lstinline") {
            pos = skip_inline_code(text, pos);
            continue;
        }
        if (name == "mintinline") {
            std::size_t group_end = 0;
            std::size_t at = skip_blanks(text, pos);
            if (at < text.size() && text[at] == '[' && read_bracket(text, at, group_end)) {
                at = skip_blanks(text, group_end);
            }
            // The group here is the language; the code follows it. Without that group the scan
            // goes on right after the name.
            if (read_group(text, at, group_end)) {
                pos = skip_inline_code(text, group_end);
            }
            continue;
        }
        if (name == "begin") {
            std::size_t at = skip_blanks(text, pos);
            std::size_t group_end = 0;
            if (read_group(text, at, group_end)) {
                std::string_view environment = trim(inner(text, at, group_end));
                if (is_verbatim_environment(environment)) {
                    // The closing text is looked for letter by letter, as commands and comments
                    // mean nothing in there. The scan resumes after it, so neither the \begin nor
                    // the \end of such an environment reaches the caller. If it is not found, the
                    // rest of the text is skipped.
                    std::string closing = "\\end{" + std::string(environment) + "}";
                    std::size_t close = text.find(closing, group_end);
                    pos = close == std::string_view::npos ? text.size() : close + closing.size();
                    continue;
                }
            }
        }
        command.start = start;
        command.end = end;
        command.name = name;
        return true;
    }
    return false;
}

// Passes blanks, comments and a single line end, as TeX does before an argument. At a second line
// end it stops on that character: in two line ends followed by {a} the result is 1, and no group
// is found there, so a command does not take its argument from the next paragraph.
std::size_t skip_blanks(std::string_view text, std::size_t pos) {
    bool line_end_seen = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (is_blank(c)) {
            ++pos;
        } else if (c == '\n') {
            if (line_end_seen) {
                return pos;
            }
            line_end_seen = true;
            ++pos;
        } else if (c == '%') {
            // A comment takes its line end with it.
            pos = end_of_line(text, pos);
            if (pos < text.size()) {
                ++pos;
            }
            line_end_seen = false;
        } else {
            return pos;
        }
    }
    return pos;
}

namespace {

// Expects the opening character at pos and sets end just past its partner; on false, end is
// untouched. A square bracket counts only outside braces: in [a={]},b] the one at 4 is passed
// over, the one at 8 closes, and end is 9.
bool read_balanced(std::string_view text, std::size_t pos, char open, std::size_t& end) {
    if (pos >= text.size() || text[pos] != open) {
        return false;
    }
    int depth = 0;    // braces
    int brackets = 0; // the open ones of an optional argument, outside braces
    for (std::size_t i = pos; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // The escaped character is skipped, so \{ and \} do not change the depth.
            ++i;
        } else if (c == '%') {
            // Braces in a comment do not count either; the loop then steps over the line end.
            i = end_of_line(text, i);
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            // An optional argument cannot reach beyond the group it stands in, so a brace that
            // closes that group ends the search.
            if (depth < 0) {
                return false;
            }
            if (depth == 0 && open == '{') {
                end = i + 1;
                return true;
            }
        } else if (open == '[' && depth == 0) {
            if (c == '[') {
                ++brackets;
            } else if (c == ']' && --brackets == 0) {
                end = i + 1;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool read_group(std::string_view text, std::size_t pos, std::size_t& end) {
    return read_balanced(text, pos, '{', end);
}

bool read_bracket(std::string_view text, std::size_t pos, std::size_t& end) {
    return read_balanced(text, pos, '[', end);
}

std::string strip_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escaped pair is copied whole, which keeps the percent sign of \% in the text.
        if (c == '\\' && i + 1 < text.size()) {
            out += c;
            out += text[++i];
        } else if (c == '%') {
            i = end_of_line(text, i);
            // TeX ignores the blanks that open a line, so they go along with the comment and its
            // line end: "a%x" followed by "  b" gives "ab".
            while (i + 1 < text.size() && is_blank(text[i + 1])) {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::size_t> line_starts(std::string_view text) {
    // The first line starts at 0 even in an empty text, so line_at gives at least 1 on this list.
    // "ab", a line end and "c" give 0 and 3.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

int line_at(const std::vector<std::size_t>& starts, std::size_t pos) {
    auto after = std::upper_bound(starts.begin(), starts.end(), pos);
    return static_cast<int>(after - starts.begin());
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Unlike is_blank this includes the line end, so an argument spread over lines is trimmed too.
    // Text of nothing but such characters gives an empty view.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && space(text[begin])) {
        ++begin;
    }
    while (end > begin && space(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool take_star(std::string_view text, std::size_t& pos) {
    std::size_t at = skip_blanks(text, pos);
    if (at < text.size() && text[at] == '*') {
        pos = at + 1;
        return true;
    }
    return false;
}

// On false neither pos nor inside has changed, the skipped blanks included. An unclosed bracket
// counts as no optional argument.
bool take_optional(std::string_view text, std::size_t& pos, std::string_view& inside) {
    std::size_t at = skip_blanks(text, pos);
    std::size_t end = 0;
    if (!read_bracket(text, at, end)) {
        return false;
    }
    inside = inner(text, at, end);
    pos = end;
    return true;
}

// Only a braced argument is taken: for \gls x the result is false and pos stays after the name,
// though TeX would take the x.
bool take_group(std::string_view text, std::size_t& pos, std::string_view& inside) {
    std::size_t at = skip_blanks(text, pos);
    std::size_t end = 0;
    if (!read_group(text, at, end)) {
        return false;
    }
    inside = inner(text, at, end);
    pos = end;
    return true;
}
