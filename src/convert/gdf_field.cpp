// Quoting for the database. makeindex reads a field with '"' as its quote character; a
// backslash protects only a '"' right after it, so "\@" and "\|", TeX's control symbols,
// are written through \csname, and after "\\" a character that makeindex or the entry
// parser (which does not count a brace after a backslash) would take otherwise is
// separated by "\relax{}".
#include "gdf_field.hpp"

namespace {

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The text on one line: each line end with the blanks around it is one blank, and a run of
// lines with nothing but blanks between them a paragraph end.
std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') {
            out += c;
            continue;
        }
        int line_ends = 0;
        std::size_t j = i;
        while (j < text.size() &&
               (text[j] == '\n' || text[j] == '\r' || text[j] == ' ' || text[j] == '\t')) {
            line_ends += text[j] == '\n' ? 1 : 0;
            ++j;
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) {
            out.pop_back();
        }
        out += line_ends > 1 ? " \\par " : " ";
        i = j - 1;
    }
    return out;
}

// "{}" after a command name built with \endcsname where a letter or a blank follows, which
// TeX would otherwise take into the name or skip.
void close_name(std::string& out, std::string_view text, std::size_t next) {
    if (next < text.size() && (is_letter(text[next]) || text[next] == ' ')) {
        out += "{}";
    }
}

} // namespace

std::string gdf_field(std::string_view tex, bool term) {
    std::string text = one_line(tex);
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char d = text[i + 1];
            ++i;
            if (d == '@' || d == '|') {
                out += "\\csname \"";
                out += d;
                out += "\\endcsname";
                close_name(out, text, i + 1);
            } else if (d == ',' && term) {
                out += "\\thinspace";
                close_name(out, text, i + 1);
            } else if (d == '\\') {
                out += "\\\\";
                char next = i + 1 < text.size() ? text[i + 1] : '\0';
                if (next == '\0' || next == '{' || next == '}' || next == '"' || next == '@' ||
                    next == '|') {
                    out += "\\relax{}";
                }
            } else if (is_letter(d)) {
                out += c;
                out += d;
            } else {
                // A control symbol: \" \{ \} \% \# and the like stay as they are.
                out += c;
                out += d;
            }
        } else if (c == '\\') {
            // A backslash that ends the text: TeX reads the line end after it as a blank.
            out += "\\ {}";
        } else if (c == '"') {
            out += "\"\"";
        } else if (c == '@' || c == '|') {
            out += '"';
            out += c;
        } else if (c == ',' && term) {
            out += "\\char44{}";
        } else {
            out += c;
        }
    }
    return out;
}

const char* gdf_key_problem(std::string_view key) {
    if (key.empty()) {
        return "the key is empty";
    }
    if (key.size() > 128) {
        return "the key is longer than 128 characters";
    }
    if (key == "*") {
        return "the key '*' stands for all terms in Wordlark";
    }
    if (key.front() == ' ' || key.back() == ' ' || key.find("  ") != std::string_view::npos) {
        return "the key has blanks at an end or two in a row";
    }
    if (key.find_first_of("{}\\#\"@|%,\t\n") != std::string_view::npos) {
        return "the key holds one of { } \\ # \" @ | % , or a tab";
    }
    return nullptr;
}

std::string gdf_entry(std::string_view key, std::string_view term, std::string_view description) {
    std::string line = "@entry{";
    line += key;
    line += ", ";
    // An empty term would become the key.
    line += term.empty() ? std::string_view("{}") : term;
    line += ", ";
    line += description;
    line += "}\n";
    return line;
}
