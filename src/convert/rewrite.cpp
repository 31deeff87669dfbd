// The second pass. Each command the converter knows gives an edit; the copy is the file
// with the edits made, and nothing else changed.
#include "rewrite.hpp"

#include "definitions.hpp"
#include "edit.hpp"
#include "refmap.hpp"
#include "report.hpp"
#include "scan.hpp"
#include "settings.hpp"
#include "walker.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The names of commands of the glossaries package and acro, whatever they are.
bool looks_like_package_command(const Document& document, std::string_view name) {
    // Searching backwards from position 0 can match only at the start, so this is a plain prefix
    // test.
    auto starts = [name](std::string_view prefix) { return name.rfind(prefix, 0) == 0; };
    if (document.glossaries) {
        for (std::string_view prefix :
             {"gls", "Gls", "GLS", "glossar", "Glossar", "printglossar", "newglossary", "acr",
              "Acr", "ACR", "setacronym", "newacronym", "setglossary", "newabbreviation"}) {
            if (starts(prefix)) {
                return true;
            }
        }
        if (name == "printacronyms" || name == "loadglsentries" || name == "makeglossaries") {
            return true;
        }
    }
    if (document.acro) {
        if (starts("acro") || starts("Acro")) {
            return true;
        }
        // These are compared whole: a prefix as short as "ac" would also catch TeX's own \accent.
        for (std::string_view known :
             {"acsu", "aclu", "acfi", "iac", "Iac", "acsingle", "Acsingle", "acflike", "acfplike",
              "acbarrier", "acswitchoff", "acswitchon", "acpdfstring", "acspdf", "aclpdf",
              "acifused", "acsetup", "DeclareAcronym", "printacronyms"}) {
            if (name == known) {
                return true;
            }
        }
    }
    return false;
}

// A removal that leaves only blanks on its lines takes the lines with it.
void widen_to_lines(std::string_view text, Edit& edit) {
    // Looks left, then right, and touches the edit only when both sides hold nothing but blanks. A
    // removal that shares its line with other text therefore keeps its exact bounds.
    std::size_t line_start = edit.start;
    while (line_start > 0 && text[line_start - 1] != '\n') {
        if (text[line_start - 1] != ' ' && text[line_start - 1] != '\t') {
            return;
        }
        --line_start;
    }
    std::size_t end = edit.end;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\r')) {
        ++end;
    }
    if (end < text.size() && text[end] != '\n') {
        return;
    }
    // The line end after the removal goes, the one before it stays. In "a", then "  \cmd", then
    // "b", the edit 4 to 8 becomes 2 to 9, and "b" follows "a" on the next line. On a last line
    // without a line end the edit stops at the end of the text.
    edit.start = line_start;
    edit.end = end < text.size() ? end + 1 : end;
}

bool rewrite_definition(Document& document, std::size_t file, const Command& command, Edit& edit,
                        bool in_body) {
    // Entries are found by file and offset of the backslash, so the offsets must be those of the
    // unedited text. When there is no such entry, or it is neither usable nor a duplicate, the
    // edit stays untouched and nothing is counted.
    auto found = document.definition_at.find({file, command.start});
    if (found == document.definition_at.end()) {
        return false;
    }
    const Entry& entry = document.entries[found->second];
    if (!entry.usable && !entry.duplicate) {
        return false;
    }
    // A duplicate that is not usable gets an empty replacement, which removes it from the copy.
    std::string replacement = entry.usable ? definition_replacement(document, entry) : "";
    // In the body the definition is taken out and its replacement goes into the report instead,
    // for the author to move. It still counts as converted.
    if (in_body && !replacement.empty()) {
        report_place(document, file, command.start,
                     "\\" + std::string(command.name) + "{" + entry.key +
                         "} in the document body: its declarations belong in the preamble; "
                         "move them there: " +
                         replacement);
        replacement.clear();
    }
    edit = {command.start, entry.end, replacement};
    count_converted("\\" + std::string(command.name));
    return true;
}

} // namespace

namespace {

// Commands of the glossaries package that only shape its own lists.
void drop_list_marks(std::string& field) {
    for (const char* mark : {"\\nopostdesc", "\\glsxtrnopostpunc"}) {
        std::size_t at = 0;
        std::string_view name(mark);
        while ((at = field.find(name, at)) != std::string::npos) {
            std::size_t end = at + name.size();
            // A letter after the mark means a longer command name, which must stay. After an
            // erasure the search resumes at the same offset, so two marks in a row both go.
            if (end < field.size() && std::isalpha(static_cast<unsigned char>(field[end]))) {
                at = end;
                continue;
            }
            field.erase(at, end - at);
        }
    }
}

} // namespace

// Runs each field through rewrite_file as if it were a small file, put at the end of
// document.files for the time of the call. Its index is never 0, since the file of the definition
// is there before it, so a \begin{document} in a field does not switch to the body. rewrite_file
// overwrites document.in_body, hence the saved value put back at the end.
void rewrite_fields(Document& document) {
    bool in_body = document.in_body;
    for (Entry& entry : document.entries) {
        if (!entry.usable) {
            continue;
        }
        for (std::string* field : {&entry.term, &entry.description}) {
            drop_list_marks(*field);
            // Without a backslash there is no command to convert, so the temporary file is spared.
            if (field->find('\\') == std::string::npos) {
                continue;
            }
            // This reference may dangle once push_back makes the vector grow, so everything needed
            // from it is read before that.
            const SourceFile& definition = document.files[entry.file];
            SourceFile text;
            text.path = definition.path;
            text.order = definition.order;
            text.text = *field;
            text.lines = line_starts(text.text);
            text.line_offset = line_of(document, entry.file, entry.start) - 1;
            text.in_body = entry.in_body;
            document.files.push_back(std::move(text));
            bool changed = false;
            std::string converted = rewrite_file(document, document.files.size() - 1, changed);
            document.files.pop_back();
            *field = std::move(converted);
        }
    }
    document.in_body = in_body;
}

// Works in two steps: the scan collects edits in rising order, then the copy is put together from
// the text between them. The source text must not change meanwhile, as all offsets refer to it.
// The body state starts from the file's own flag and is kept in document.in_body too, where the
// called functions can see it.
std::string rewrite_file(Document& document, std::size_t file, bool& changed) {
    std::vector<Edit> edits;
    bool in_body = document.files[file].in_body;
    document.in_body = in_body;
    std::size_t pos = 0;
    Command command;
    while (next_command(document.files[file].text, pos, command)) {
        // Both views point into document.files, so they hold only while that vector and this text
        // stay where they are.
        std::string_view text = document.files[file].text;
        std::string_view name = command.name;
        Edit edit;
        bool made = false;
        if (name == "begin" && file == 0 && !in_body) {
            // Reads ahead on a copy of the position, so the scan itself goes on right after
            // \begin.
            std::size_t at = pos;
            std::string_view environment;
            if (take_group(text, at, environment) && trim(environment) == "document") {
                in_body = true;
                document.in_body = true;
            }
        } else if (is_definition(name) && (document.glossaries || document.acro)) {
            made = rewrite_definition(document, file, command, edit, in_body);
            if (!made) {
                // A known definition that stays as it is gets skipped whole; otherwise the
                // references inside it would be converted on their own.
                auto found = document.definition_at.find({file, command.start});
                if (found != document.definition_at.end()) {
                    pos = document.entries[found->second].end;
                }
            }
        } else if (is_file_command(name)) {
            made = rewrite_file_command(document, file, command, edit);
        } else if (is_reference(document, name)) {
            made = rewrite_reference(document, file, command, edit);
        } else if (is_setting(document, name)) {
            made = rewrite_setting(document, file, command, edit);
        } else if (name == "newglossarystyle" || name == "renewglossarystyle") {
            // A style of the author's own: its definition is the glossaries package's code.
            std::string_view style;
            std::string_view definition;
            // Each group read moves the scan on, so the commands in the style's code are neither
            // converted nor reported one by one.
            if (take_group(text, pos, style) && take_group(text, pos, definition)) {
                report_place(document, file, command.start,
                             "\\" + std::string(name) + "{" + std::string(style) +
                                 "}: a list style of the author's own; left as it is, and the "
                                 "lists use style=list");
            }
        } else if (looks_like_package_command(document, name)) {
            // Has to be the last branch: the prefix "gls" also fits \gls and other names that the
            // tests above take.
            report_place(document, file, command.start,
                         "\\" + std::string(name) +
                             ": a command of the glossaries package or acro that the "
                             "converter does not know; left as it is");
        }
        if (made && edit.text.empty()) {
            // Removals side by side are one: a line of them goes as a whole.
            if (!edits.empty() && edits.back().text.empty() && edits.back().end == edit.start) {
                // Two removals at 0 to 5 and 5 to 10 become one at 0 to 10. Alone, each would see
                // the other as text on its line and leave an empty line behind.
                edit.start = edits.back().start;
                edits.pop_back();
            }
            widen_to_lines(text, edit);
        }
        if (made) {
            // Edits never overlap: the scan goes on after the edited text.
            if (!edits.empty() && edit.start < edits.back().end) {
                // Widening can move a start to the left. The copy loop subtracts the previous end
                // from this start in unsigned arithmetic, so a start before that end would wrap to
                // a huge length.
                edit.start = edits.back().end;
            }
            edits.push_back(edit);
            // Commands inside the replaced text are not visited again, and the scan never moves
            // backwards.
            pos = std::max(pos, edit.end);
        }
    }
    changed = !edits.empty();
    const std::string& text = document.files[file].text;
    // The lines that replacements add end as the file's own lines do.
    if (text.find("\r\n") != std::string::npos) {
        for (Edit& edit : edits) {
            std::string crlf;
            for (char c : edit.text) {
                crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            }
            edit.text = std::move(crlf);
        }
    }
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        // Copies what lies between the previous edit and this one, then the replacement. The
        // append after the loop adds the rest, or the whole text when there are no edits.
        out.append(text, at, edit.start - at);
        out += edit.text;
        at = edit.end;
    }
    out.append(text, at, std::string::npos);
    return out;
}
