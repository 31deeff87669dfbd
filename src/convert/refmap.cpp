// The reference mapper. One row per command: the Wordlark form for a term, for an acronym
// whose first use shows the long and the short form, and for an acronym whose first use is
// the short form alone (glossaries-extra's \newacronym). A missing form leaves the command
// as it is, reported.
#include "refmap.hpp"

#include "definitions.hpp"
#include "keyval.hpp"
#include "report.hpp"

#include <algorithm>
#include <string>

namespace {

// Turns a reference command of the source into the Edit that puts Wordlark's command in its place.
// Commands that print or add an entry have their row in forms, those that reset or mark first uses
// in first_use_commands, and \glsaddall is handled by name. is_reference must accept a name before
// rewrite_reference gets it, since the row is dereferenced without a test. The arguments are read
// from the end of the command on, then the entry's kind and first use choose the column of the
// row. The Edit is set only when the result is true; on false the source stays as it is.
enum : unsigned {
    takes_insert = 1, // glossaries' final optional argument, printed after the form
    marks_used = 2,   // acro's forms other than \ac mark the acronym as used
    upper = 4,        // all in capitals: \MakeUppercase around the form
    takes_text = 8,   // a text of its own to print
    // Such a row counts only when acro is loaded, and a star or plus after its command stops the
    // conversion.
    acro_form = 16,
};

// The three columns are command names without their backslash, which call adds. Exactly one is
// used for an entry, and nullptr there means that the command cannot be converted for it.
struct ReferenceForm {
    std::string_view name;
    const char* term;
    const char* acronym;
    const char* short_only;
    unsigned flags;
};

constexpr unsigned g = takes_insert;
// The rows of \ac, \acp and their capitalised variants take acro_form alone, so no \wlkacunset is
// written after them.
constexpr unsigned a = acro_form | marks_used;

// \glsdisp and \glslink print a text of their own, as \wlkdisp does. \wlkdisp is a use of
// an acronym, as \glsdisp is and \glslink is not: \glslink of an acronym has no form.
constexpr ReferenceForm forms[] = {
    {"gls", "wlk", "wlkac", "wlkacshort", g},
    {"Gls", "Wlk", "Wlkac", "Wlkacshort", g},
    {"GLS", "wlk", nullptr, nullptr, g | upper},
    {"glspl", "wlkpl", "wlkacpl", "wlkacshortpl", g},
    {"Glspl", "Wlkpl", "Wlkacpl", "Wlkacshortpl", g},
    {"GLSpl", "wlkpl", nullptr, nullptr, g | upper},
    {"glstext", "wlk", "wlkacshort", "wlkacshort", g},
    {"Glstext", "Wlk", "Wlkacshort", "Wlkacshort", g},
    {"GLStext", "wlk", nullptr, nullptr, g | upper},
    {"glsname", "wlk", "wlkacshort", "wlkacshort", g},
    {"Glsname", "Wlk", "Wlkacshort", "Wlkacshort", g},
    {"GLSname", "wlk", nullptr, nullptr, g | upper},
    {"glsfirst", "wlk", "wlkacshort", "wlkacshort", g},
    {"Glsfirst", "Wlk", "Wlkacshort", "Wlkacshort", g},
    {"glsplural", "wlkpl", "wlkacshortpl", "wlkacshortpl", g},
    {"Glsplural", "Wlkpl", "Wlkacshortpl", "Wlkacshortpl", g},
    {"glsfirstplural", "wlkpl", nullptr, nullptr, g},
    {"Glsfirstplural", "Wlkpl", nullptr, nullptr, g},
    {"glsdesc", "wlkdesc", "wlkaclong", "wlkaclong", g},
    {"Glsdesc", "Wlkdesc", "Wlkaclong", "Wlkaclong", g},
    {"GLSdesc", "wlkdesc", nullptr, nullptr, g | upper},
    {"glssymbol", "wlk", nullptr, nullptr, g},
    {"Glssymbol", "Wlk", nullptr, nullptr, g},
    {"glsadd", "wlkadd", "wlkadd", "wlkadd", 0},
    {"glslink", "wlkdisp", nullptr, nullptr, takes_text},
    {"glsdisp", "wlkdisp", "wlkdisp", "wlkdisp", takes_text},
    {"acrshort", nullptr, "wlkacshort", "wlkacshort", g},
    {"Acrshort", nullptr, "Wlkacshort", "Wlkacshort", g},
    {"acrlong", nullptr, "wlkaclong", "wlkaclong", g},
    {"Acrlong", nullptr, "Wlkaclong", "Wlkaclong", g},
    {"acrfull", nullptr, "wlkacfull", "wlkacfull", g},
    {"Acrfull", nullptr, "Wlkacfull", "Wlkacfull", g},
    {"acrshortpl", nullptr, "wlkacshortpl", "wlkacshortpl", g},
    {"Acrshortpl", nullptr, "Wlkacshortpl", "Wlkacshortpl", g},
    {"acrlongpl", nullptr, "wlkaclongpl", "wlkaclongpl", g},
    {"Acrlongpl", nullptr, "Wlkaclongpl", "Wlkaclongpl", g},
    {"acrfullpl", nullptr, "wlkacfullpl", "wlkacfullpl", g},
    {"Acrfullpl", nullptr, "Wlkacfullpl", "Wlkacfullpl", g},
    {"glsxtrshort", nullptr, "wlkacshort", "wlkacshort", g},
    {"Glsxtrshort", nullptr, "Wlkacshort", "Wlkacshort", g},
    {"glsxtrlong", nullptr, "wlkaclong", "wlkaclong", g},
    {"Glsxtrlong", nullptr, "Wlkaclong", "Wlkaclong", g},
    {"glsxtrfull", nullptr, "wlkacfull", "wlkacfull", g},
    {"Glsxtrfull", nullptr, "Wlkacfull", "Wlkacfull", g},
    {"glsxtrshortpl", nullptr, "wlkacshortpl", "wlkacshortpl", g},
    {"Glsxtrshortpl", nullptr, "Wlkacshortpl", "Wlkacshortpl", g},
    {"glsxtrlongpl", nullptr, "wlkaclongpl", "wlkaclongpl", g},
    {"Glsxtrlongpl", nullptr, "Wlkaclongpl", "Wlkaclongpl", g},
    {"glsxtrfullpl", nullptr, "wlkacfullpl", "wlkacfullpl", g},
    {"Glsxtrfullpl", nullptr, "Wlkacfullpl", "Wlkacfullpl", g},
    {"ac", nullptr, "wlkac", "wlkac", acro_form},
    {"Ac", nullptr, "Wlkac", "Wlkac", acro_form},
    {"acp", nullptr, "wlkacpl", "wlkacpl", acro_form},
    {"Acp", nullptr, "Wlkacpl", "Wlkacpl", acro_form},
    {"acs", nullptr, "wlkacshort", "wlkacshort", a},
    {"Acs", nullptr, "Wlkacshort", "Wlkacshort", a},
    {"acl", nullptr, "wlkaclong", "wlkaclong", a},
    {"Acl", nullptr, "Wlkaclong", "Wlkaclong", a},
    {"acf", nullptr, "wlkacfull", "wlkacfull", a},
    {"Acf", nullptr, "Wlkacfull", "Wlkacfull", a},
    {"acsp", nullptr, "wlkacshortpl", "wlkacshortpl", a},
    {"Acsp", nullptr, "Wlkacshortpl", "Wlkacshortpl", a},
    {"aclp", nullptr, "wlkaclongpl", "wlkaclongpl", a},
    {"Aclp", nullptr, "Wlkaclongpl", "Wlkaclongpl", a},
    {"acfp", nullptr, "wlkacfullpl", "wlkacfullpl", a},
    {"Acfp", nullptr, "Wlkacfullpl", "Wlkacfullpl", a},
};

// The commands that reset or mark first uses: glossaries' take one key, acro's a list.
struct FirstUseCommand {
    std::string_view name;
    const char* form;
    // Such a command has no key argument, and an optional list of glossaries after it is dropped
    // with a report.
    bool all;
    // Decides two things: which package must be loaded for the command to count, and whether its
    // argument is split at commas or taken as one key.
    bool acro;
};

constexpr FirstUseCommand first_use_commands[] = {
    {"glsreset", "wlkacreset", false, false},      {"glsunset", "wlkacunset", false, false},
    {"glsresetall", "wlkacresetall", true, false}, {"glsunsetall", "wlkacunsetall", true, false},
    {"acreset", "wlkacreset", false, true},        {"acuse", "wlkacunset", false, true},
    {"acresetall", "wlkacresetall", true, true},   {"acuseall", "wlkacunsetall", true, true},
};

// The comparison is exact, so \gls, \Gls and \GLS find different rows. The pointer leads into the
// constant table and stays valid.
const ReferenceForm* find_form(std::string_view name) {
    for (const ReferenceForm& form : forms) {
        if (form.name == name) {
            return &form;
        }
    }
    return nullptr;
}

const FirstUseCommand* find_first_use(std::string_view name) {
    for (const FirstUseCommand& command : first_use_commands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// Skipping the first letter treats small and capital forms alike: "wlkacshort" and "Wlkacshort"
// both give "lkac" and so "acr", while "wlkadd" gives "lkad" and "wlk" gives "lk", both "glo". The
// form must not be empty, or substr throws.
const char* default_list(std::string_view form) {
    return form.substr(1, 4) == "lkac" ? "acr" : "glo";
}

// The list appears only where it differs from the form's default: wlkac with the list "glo" and
// the key html gives \wlkac[glo]{html}, with "acr" just \wlkac{html}. The star comes before the
// list.
std::string call(std::string_view form, bool star, const std::string& list,
                 const std::string& key) {
    std::string out = "\\" + std::string(form);
    if (star) {
        out += '*';
    }
    return out + list_option(list, default_list(form)) + "{" + key + "}";
}

// The setting for the whole document outweighs that of a list, and a type without a list has its
// pages. The callers turn the result into the star of the form. The type is the source's name, not
// the one from wordlark_list.
bool no_pages(const Document& document, const std::string& type) {
    if (document.no_pages) {
        return true;
    }
    for (const GlossaryList& list : document.lists) {
        if (list.type == type) {
            return list.no_pages;
        }
    }
    return false;
}

std::string backslashed(std::string_view name) {
    return "\\" + std::string(name);
}

// The usable entry of a key, or nullptr, reported.
const Entry* usable_entry(Document& document, std::size_t file, std::size_t pos,
                          std::string_view command, const std::string& key) {
    const Entry* entry = find_entry(document, key);
    if (entry == nullptr) {
        report_place(document, file, pos,
                     backslashed(command) + "{" + key +
                         "}: the key is defined in none of the files read; left as it is");
    } else if (!entry->usable) {
        report_place(document, file, pos,
                     backslashed(command) + "{" + key +
                         "}: its entry is not converted; left as it is");
        // An entry that is not usable comes back like a missing one, so callers have a single case
        // to test and need not report it again.
        entry = nullptr;
    }
    return entry;
}

bool rewrite_first_use(Document& document, std::size_t file, const Command& command,
                       const FirstUseCommand& row, Edit& edit) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string_view options;
    if (row.all) {
        // pos has moved past the option by now, so the edit below removes it together with the
        // command.
        if (take_optional(text, pos, options)) {
            report_place(document, file, command.start,
                         backslashed(command.name) +
                             ": its list of glossaries is dropped; it acts on all acronyms");
        }
        edit = {command.start, pos, backslashed(row.form)};
        count_converted(backslashed(command.name));
        return true;
    }
    take_optional(text, pos, options); // glossaries-extra's local option: no effect here
    std::string_view keys;
    if (!take_group(text, pos, keys)) {
        return false;
    }
    // \acuse{a, b} gives the keys a and b, and with both in the acronym list it becomes
    // \wlkacunset{a}\wlkacunset{b}. For a glossaries command the whole argument is one key, commas
    // included.
    std::vector<std::string> names =
        row.acro ? split_list(strip_comments(keys))
                 : std::vector<std::string>{std::string(trim(strip_comments(keys)))};
    std::string out;
    for (const std::string& key : names) {
        const Entry* entry = usable_entry(document, file, command.start, command.name, key);
        // One bad key leaves the whole command as it is. The text built so far is discarded, so a
        // list is never converted in part.
        if (entry == nullptr) {
            return false;
        }
        // A term shows the same text at every use: nothing to reset.
        if (entry->kind == EntryKind::acronym) {
            out += call(row.form, false, wordlark_list(entry->type), key);
        }
    }
    // out is empty when the keys name only terms, and the command then disappears from the copy.
    edit = {command.start, pos, out};
    count_converted(backslashed(command.name));
    return true;
}

// The options of a glossaries reference: a main page, or reported.
bool read_reference_options(Document& document, std::size_t file, const Command& command,
                            const std::string& key, std::string_view options) {
    bool main_page = false;
    // format=textbf and format=hyperbf ask for a main page. Another value, such as format=textit,
    // is reported and dropped, but the reference is still converted.
    for (const KeyValue& option : parse_keyval(strip_comments(options))) {
        if (option.key == "format" && (option.value == "textbf" || option.value == "hyperbf")) {
            main_page = true;
        } else if (option.key == "hyper" || (option.key == "counter" && option.value == "page")) {
            // The link and the page are Wordlark's anyway.
        } else {
            report_place(document, file, command.start,
                         backslashed(command.name) + "{" + key + "}: the option " + option.key +
                             (option.has_value ? "=" + option.value : std::string()) +
                             " is dropped");
        }
    }
    return main_page;
}

} // namespace

bool is_reference(const Document& document, std::string_view name) {
    const ReferenceForm* form = find_form(name);
    const FirstUseCommand* first = find_first_use(name);
    if (form != nullptr) {
        // A command counts only if its own package is loaded: with glossaries alone, \ac is no
        // reference and is not touched.
        return (form->flags & acro_form) != 0 ? document.acro : document.glossaries;
    }
    if (first != nullptr) {
        return first->acro ? document.acro : document.glossaries;
    }
    // \glsaddall takes no key and has no row in either table, so it needs this test of its own.
    return document.glossaries && name == "glsaddall";
}

bool rewrite_reference(Document& document, std::size_t file, const Command& command, Edit& edit) {
    std::string_view text = document.files[file].text;
    std::string name = backslashed(command.name);
    // Must come before find_form below, which has no row for these commands and would return
    // nullptr.
    if (const FirstUseCommand* first = find_first_use(command.name)) {
        return rewrite_first_use(document, file, command, *first, edit);
    }
    std::size_t pos = command.end;
    std::string_view options;
    if (command.name == "glsaddall") {
        take_optional(text, pos, options);
        std::vector<std::string> types;
        for (const KeyValue& option : parse_keyval(strip_comments(options))) {
            if (option.key == "types") {
                // The types are compared with entry.type, thus in the source's names. With no
                // types given every usable entry is added.
                types = split_list(option.value);
            }
        }
        std::string out;
        for (const Entry& entry : document.entries) {
            if (entry.usable && (types.empty() || std::find(types.begin(), types.end(),
                                                            entry.type) != types.end())) {
                // One \wlkadd for each entry: \glsaddall[types={acronym}] gives \wlkadd[acr]{key}
                // for each usable acronym of that type, starred when the type shows no pages. If
                // no entry matches, the command is replaced by nothing.
                out += call("wlkadd", no_pages(document, entry.type), wordlark_list(entry.type),
                            entry.key);
            }
        }
        edit = {command.start, pos, out};
        count_converted(name);
        return true;
    }
    // Safe to dereference only because is_reference accepted the name and the commands without a
    // row here have been dealt with above.
    const ReferenceForm& row = *find_form(command.name);
    if (pos < text.size() && (text[pos] == '*' || text[pos] == '+')) {
        if ((row.flags & acro_form) != 0) {
            report_place(document, file, command.start,
                         name + "*: acro's form that leaves the acronym unused has no "
                                "Wordlark form; left as it is");
            return false;
        }
        ++pos; // glossaries' star and plus choose the link; Wordlark links as always.
    }
    // Only set aside for now: the options are examined once a form is certain, so that a command
    // left as it is gets no report of dropped options.
    take_optional(text, pos, options);
    std::string_view key_text;
    if (!take_group(text, pos, key_text)) {
        report_place(document, file, command.start,
                     name + " without its key in braces; left as it is");
        return false;
    }
    std::string key(trim(strip_comments(key_text)));
    std::string_view own_text;
    if ((row.flags & takes_text) != 0 && !take_group(text, pos, own_text)) {
        report_place(document, file, command.start,
                     name + " without its text in braces; left as it is");
        return false;
    }
    const Entry* entry = usable_entry(document, file, command.start, command.name, key);
    if (entry == nullptr) {
        return false;
    }
    // For \gls a term takes wlk, an acronym with FirstUse::long_short takes wlkac, and one with
    // FirstUse::short_only takes wlkacshort.
    const char* form = entry->kind == EntryKind::term             ? row.term
                       : entry->first_use == FirstUse::short_only ? row.short_only
                                                                  : row.acronym;
    // The row offers \wlk, the form for the term, so it serves only if the symbol is written
    // exactly like the term. Otherwise the command is left and reported.
    if (form != nullptr && (command.name == "glssymbol" || command.name == "Glssymbol") &&
        entry->symbol != entry->term) {
        form = nullptr;
    }
    if (form == nullptr) {
        // The first reason fits \glslink of an acronym alone: of the two rows with takes_text,
        // only that one has an empty column, and not the one for terms.
        std::string why =
            (row.flags & takes_text) != 0
                ? "\\wlkdisp would count as a use of the acronym, which " + name + " does not"
            : entry->kind == EntryKind::term ? "no Wordlark form for a term"
                                             : "no Wordlark form for an acronym";
        report_place(document, file, command.start,
                     name + "{" + key + "}: " + why + "; left as it is");
        return false;
    }
    bool main_page = read_reference_options(document, file, command, key, options);
    std::string_view insert;
    // The bracket must follow the key directly. In rows without takes_insert a '[' here is
    // ordinary text of the document and stays outside the edit.
    if ((row.flags & takes_insert) != 0 && pos < text.size() && text[pos] == '[') {
        std::size_t end = 0;
        if (read_bracket(text, pos, end)) {
            // The brackets go and their content is put after the form: \gls{tree}['s] of a term in
            // the main glossary becomes \wlk{tree}'s.
            insert = inner(text, pos, end);
            pos = end;
            if (entry->kind == EntryKind::acronym) {
                report_place(document, file, command.start,
                             name + "{" + key +
                                 "}: the inserted text follows the whole form, also at "
                                 "the first use");
            }
        }
    }
    std::string list = wordlark_list(entry->type);
    bool star_form = no_pages(document, entry->type);
    std::string out = call(form, star_form, list, key);
    if ((row.flags & takes_text) != 0) {
        out += "{" + std::string(own_text) + "}";
    }
    out += insert;
    // Runs after the insert is added, so that it is set in capitals too: \GLS{tree}['s] becomes
    // \MakeUppercase{\wlk{tree}'s}\wlkadd{tree}.
    if ((row.flags & upper) != 0) {
        // Under a case change the form prints its text but makes no reference.
        out = "\\MakeUppercase{" + out + "}" + call("wlkadd", star_form, list, key);
    }
    // Follows the printed form, so the acronym is marked only after it: \acs{html} becomes
    // \wlkacshort{html}\wlkacunset{html}. The star for pages belongs to the form and is not
    // repeated here.
    if ((row.flags & marks_used) != 0) {
        out += call("wlkacunset", false, list, key);
    }
    // Here the list is written out even when it is the default: \gls[format=textbf]{tree} of a
    // term in the main glossary gives \wlk{tree}\wordlarkref{tree}{m}{glo}{n}.
    if (main_page) {
        out += "\\wordlarkref{" + key + "}{m}{" + list + "}{n}";
    }
    // pos now lies behind the last argument that was read, so the edit takes in the options, the
    // key and any own or inserted text, whose content is already in out.
    edit = {command.start, pos, out};
    count_converted(name);
    return true;
}
