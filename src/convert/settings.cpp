// Lists and settings. The package line is where the database is named; the options that
// shape every list become \wordlarksetup, those of one list options of its \printwordlark.
#include "settings.hpp"

#include "definitions.hpp"
#include "keyval.hpp"
#include "report.hpp"

#include <algorithm>
#include <string>

namespace {

// is_setting looks names up here, so a name in this table is what brings a command to read_setting
// in the first pass and to rewrite_setting in the second. A name may stand here without a branch
// of its own: \makeglossaries tells read_setting nothing, and rewrite_setting replaces it with an
// empty text, which deletes it. Removing such a name would leave the command in the converted
// document.
constexpr std::string_view setting_commands[] = {"usepackage",
                                                 "RequirePackage",
                                                 "makeglossaries",
                                                 "makenoidxglossaries",
                                                 "newglossary",
                                                 "printglossary",
                                                 "printglossaries",
                                                 "printacronyms",
                                                 "printunsrtglossary",
                                                 "printunsrtglossaries",
                                                 "printnoidxglossary",
                                                 "printnoidxglossaries",
                                                 "printabbreviations",
                                                 "setacronymstyle",
                                                 "setabbreviationstyle",
                                                 "setglossarystyle",
                                                 "glossarystyle",
                                                 "acsetup",
                                                 "glssee",
                                                 "glsdisablehyper",
                                                 "glsenablehyper"};

// Picks the names that rewrite_package takes off a package line. It is wider than the test in
// read_package: glossary-mcols is removed as a helper of the glossaries package, though its
// options are not read.
bool is_package(std::string_view name) {
    return name == "glossaries" || name == "glossaries-extra" || name == "acro" ||
           name.rfind("glossary-", 0) == 0 || name.rfind("glossaries-extra-", 0) == 0;
}

// Package options that change nothing a Wordlark document shows, or what the converter
// reads otherwise.
constexpr std::string_view quiet_options[] = {
    "acronym",        "acronyms",        "abbreviations",  "toc",          "nonumberlist",
    "style",          "xindy",           "makeindex",      "nopostdot",    "postdot",
    "nogroupskip",    "automake",        "savewrites",     "nolangwarn",   "noredefwarn",
    "translate",      "notranslate",     "symbols",        "numbers",      "index",
    "nostyles",       "nolong",          "nosuper",        "nolist",       "notree",
    "nomain",         "stylemods",       "shortcuts",      "hyperfirst",   "sanitizesort",
    "sort",           "order",           "xindygloss",     "debug",        "nowarn",
    "postpunc",       "section",         "ucmark",         "acronymlists", "seenoindex",
    "indexcrossrefs", "autoseeindex",    "docdef",         "nonumberlist", "savenumberlist",
    "esclocations",   "compatible-3.07", "compatible-2.07"};

// Decides only whether an option is dropped without a report. read_package asks it after its own
// branches, so the table also holds options that have a branch: toc=false fails the toc branch
// because it is switched off, arrives here and stays quiet.
bool quiet_option(std::string_view option) {
    return std::find(std::begin(quiet_options), std::end(quiet_options), option) !=
           std::end(quiet_options);
}

// Command names are held without their backslash; reports, counts and replacements need it back.
std::string backslashed(std::string_view name) {
    return "\\" + std::string(name);
}

// The Wordlark options of a glossaries style, or false when it has no near one.
bool map_style(std::string_view style, std::string& options) {
    bool columns = false;
    // The multi-column styles are a known style name behind "mcol", so the prefix becomes
    // columns=2 and the rest is matched like any other name. "mcolindexgroup" turns into
    // "indexgroup", which ends in "group" and starts with "index", giving "style=groups,
    // columns=2".
    if (style.rfind("mcol", 0) == 0) {
        columns = true;
        style.remove_prefix(4);
    }
    // The length test keeps substr from being asked for a start before the beginning of a shorter
    // name, and leaves out a style called just "group".
    bool groups = style.size() > 5 && style.substr(style.size() - 5) == "group";
    auto starts = [style](std::string_view prefix) { return style.rfind(prefix, 0) == 0; };
    const char* mapped = nullptr;
    // Prefixes are enough because the variants of a style only add to the end of its name. The
    // table-like families all become style=long, whether or not they end in "group"; only the
    // families of the next branch tell groups apart.
    if (starts("long") || starts("altlong") || starts("super") || starts("altsuper")) {
        mapped = "long";
    } else if (starts("list") || starts("altlist") || starts("sublist") || starts("tree") ||
               starts("alttree") || starts("index")) {
        mapped = groups ? "groups" : "list";
    } else {
        // options is left untouched here, so a caller that gets false has nothing to add and
        // reports the style instead. An empty style name ends here too.
        return false;
    }
    options = std::string("style=") + mapped + (columns ? ", columns=2" : "");
    return true;
}

// Joins options with ", ", so "toc" followed by "style=long" gives "toc, style=long". An empty
// option adds no separator. Nothing is compared with what is already there, so adding the same
// option twice writes it twice.
void add_option(std::string& options, const std::string& option) {
    if (!option.empty()) {
        options += options.empty() ? "" : ", ";
        options += option;
    }
}

// First pass for a package line: it only records in document what the line says. rewrite_package
// reads the same line again in the second pass and writes out the setup gathered here, so options
// that shape every list must be added to document.setup by now.
void read_package(Document& document, std::size_t file, const Command& command) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string_view options;
    std::string_view names;
    take_optional(text, pos, options);
    if (!take_group(text, pos, names)) {
        return;
    }
    // One line may load several packages, and its options belong to the whole line; they are
    // therefore gone through once for each package name recognised below.
    for (const std::string& name : split_list(strip_comments(names))) {
        std::vector<std::string> more_lists;
        if (name == "glossaries" || name == "glossaries-extra") {
            document.glossaries = true;
            if (name == "glossaries-extra") {
                document.extra = true;
                // With glossaries-extra an acronym starts out as short only. A later
                // \setabbreviationstyle[acronym]{long-short} sets it back to long_short in
                // read_setting, so the order of the commands in the source counts.
                document.acronym_first_use = FirstUse::short_only;
            }
        } else if (name == "acro") {
            document.acro = true;
        } else {
            continue;
        }
        for (const KeyValue& option : parse_keyval(strip_comments(options))) {
            const std::string& key = option.key;
            // An option without a value counts as switched on; only the exact value "false" turns
            // it off. "acronym" and "acronym=true" both make the acronym list, "acronym=false"
            // does not.
            bool off = option.has_value && option.value == "false";
            if ((key == "acronym" || key == "acronyms") && !off) {
                document.acronym_list = true;
            } else if (key == "abbreviations" && !off) {
                document.abbreviation_list = true;
            } else if (key == "toc" && !off) {
                add_option(document.setup, "toc");
            } else if (key == "nonumberlist" && !off) {
                // This holds for the whole document. The same option on a command that prints one
                // list sets no_pages of that list only, in read_setting.
                document.no_pages = true;
            } else if (key == "style") {
                std::string mapped;
                if (map_style(option.value, mapped)) {
                    add_option(document.setup, mapped);
                } else {
                    report_place(document, file, command.start,
                                 "the style " + option.value +
                                     " has no near Wordlark style; the lists use style=list");
                }
            } else if (key == "symbols" || key == "numbers" || key == "index") {
                // Kept back until the options are done, because these lists have to come after
                // main, acronym and abbreviations wherever their options stand on the line.
                more_lists.push_back(key);
            } else if (!quiet_option(key) || key == "record") {
                report_place(document, file, command.start,
                             "the option " + key + " of " + name + " is dropped");
            }
        }
        // The lists in the order the package makes them, which \printglossaries follows.
        if (name != "acro") {
            // The calls to glossary_list here are made for their effect on document.lists, not for
            // the list they return. Moving them changes the order in which rewrite_print writes
            // the lists for \printglossaries. The acro package has no main list to ask for.
            glossary_list(document, "main");
        }
        // Tests the flag of the document, not of this line, so an acronym list asked for by an
        // earlier package line counts here as well.
        if (document.acronym_list) {
            glossary_list(document, "acronym");
        }
        if (document.abbreviation_list) {
            glossary_list(document, "abbreviations");
        }
        for (const std::string& list : more_lists) {
            glossary_list(document, list);
        }
    }
}

// The glossary type a list command prints, from its options.
std::string print_type(const Document& document, std::string_view name,
                       const std::vector<KeyValue>& options) {
    // The command's name gives the default and a type option overrides it; when the option is
    // repeated, the last one wins. \acronymtype is a macro in the source, so it is resolved
    // through acronym_type instead of being taken as the name of a list.
    std::string type = name == "printacronyms"        ? acronym_type(document)
                       : name == "printabbreviations" ? abbreviation_type(document)
                                                      : "main";
    for (const KeyValue& option : options) {
        if (option.key == "type") {
            type = option.value == "\\acronymtype" ? acronym_type(document) : option.value;
        }
    }
    return type;
}

// Separates the commands that print every list from those that print one. read_setting uses it to
// decide how far nonumberlist reaches, and rewrite_print to decide between a loop over
// document.lists and a single list.
bool prints_all(std::string_view name) {
    return name == "printglossaries" || name == "printunsrtglossaries" ||
           name == "printnoidxglossaries";
}

// \printwordlark for one list: its options, title and heading.
std::string print_list(Document& document, std::size_t file, const Command& command,
                       const GlossaryList& list, const std::vector<KeyValue>& options) {
    // The title of the list is the fallback; a title or name option of the command replaces it,
    // for this one print only.
    std::string title = list.title;
    std::string wordlark_options;
    for (const KeyValue& option : options) {
        const std::string& key = option.key;
        // These are dropped without a report. Two of them have done their work elsewhere: type
        // chose the list in print_type, and nonumberlist was recorded by read_setting in the first
        // pass.
        if (key == "type" || key == "nonumberlist" || key == "nogroupskip" || key == "nopostdot" ||
            key == "toctitle" || key == "sort") {
            continue;
        }
        if (key == "title" || key == "name") {
            title = option.value;
        } else if (key == "toc" && option.value != "false") {
            add_option(wordlark_options, "toc");
        } else if (key == "style" || (key == "template" && document.acro)) {
            // template is an option of acro's list command, so it counts as a style only when acro
            // is loaded; otherwise it goes to the last branch and is reported.
            std::string mapped;
            if (key == "template") {
                // The table templates become style=long. "description" adds nothing and is not
                // reported, and another template is named in a report.
                if (option.value == "tabular" || option.value == "longtable" ||
                    option.value == "supertabular") {
                    add_option(wordlark_options, "style=long");
                } else if (option.value != "description") {
                    report_place(document, file, command.start,
                                 backslashed(command.name) + ": the template " + option.value +
                                     " has no near Wordlark style; dropped");
                }
            } else if (map_style(option.value, mapped)) {
                add_option(wordlark_options, mapped);
            } else {
                report_place(document, file, command.start,
                             backslashed(command.name) + ": the style " + option.value +
                                 " has no near Wordlark style; dropped");
            }
        } else {
            report_place(document, file, command.start,
                         backslashed(command.name) + ": the option " + key + " is dropped");
        }
    }
    std::string out;
    // The match on "unsrt" covers both \printunsrtglossary and \printunsrtglossaries; the latter
    // comes here once for each list that rewrite_print keeps.
    if (command.name.find("unsrt") != std::string_view::npos) {
        // Every entry of the list, referenced or not, without a page.
        report_place(document, file, command.start,
                     backslashed(command.name) +
                         ": the list holds every entry, sorted by key, not in the order "
                         "of definition");
        // The references must stand in front of \printwordlark, in the same replacement. An entry
        // that is not usable or belongs to another list is left out. For a key "cpu" in a list
        // that wordlark_list names "glo", this writes \wordlarkref{cpu}{n}{glo}{n}.
        for (const Entry& entry : document.entries) {
            if (entry.usable && entry.type == list.type) {
                out += "\\wordlarkref{" + entry.key + "}{n}{" + wordlark_list(list.type) + "}{n}";
            }
        }
    }
    std::string name = wordlark_list(list.type);
    out += "\\printwordlark";
    // The options are the second bracket, so the first has to be written even when it is empty.
    // With the option "toc", the list "glo" gives \printwordlark[][toc]{Title}, and a list "acr"
    // gives \printwordlark[acr][toc]{Title}. Without options, "glo" needs no bracket at all and
    // "acr" gives \printwordlark[acr]{Title}.
    if (!wordlark_options.empty()) {
        out += "[" + (name == "glo" ? std::string() : name) + "][" + wordlark_options + "]";
    } else if (name != "glo") {
        out += "[" + name + "]";
    }
    return out + "{" + title + "}";
}

// Needs the finished result of the first pass: the lists with their titles, and the entries with
// their types. Called earlier, it would take a list for unused when its entries are still to be
// read.
bool rewrite_print(Document& document, std::size_t file, const Command& command, Edit& edit) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string_view options_text;
    take_optional(text, pos, options_text);
    std::vector<KeyValue> options = parse_keyval(strip_comments(options_text));
    std::string out;
    // The command's options are applied to every list printed. When no list has a usable entry,
    // out stays empty and the command disappears from the text.
    if (prints_all(command.name)) {
        for (const GlossaryList& list : document.lists) {
            // A list that no entry goes to prints nothing.
            bool used = std::any_of(
                document.entries.begin(), document.entries.end(),
                [&list](const Entry& entry) { return entry.usable && entry.type == list.type; });
            if (!used) {
                continue;
            }
            out += out.empty() ? "" : "\n";
            out += print_list(document, file, command, list, options);
        }
    } else {
        // A list named by its own command is printed even when no entry goes to it, unlike in the
        // loop above.
        GlossaryList& list = glossary_list(document, print_type(document, command.name, options));
        out = print_list(document, file, command, list, options);
    }
    // Replaces from the backslash to the end of the options. Without brackets take_optional leaves
    // pos where the name ends, so the text after the command is untouched.
    edit = {command.start, pos, out};
    count_converted(backslashed(command.name));
    return true;
}

bool rewrite_package(Document& document, std::size_t file, const Command& command, Edit& edit) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string_view options;
    std::string_view names;
    bool has_options = take_optional(text, pos, options);
    if (!take_group(text, pos, names)) {
        return false;
    }
    std::vector<std::string> kept;
    bool ours = false;
    for (const std::string& name : split_list(strip_comments(names))) {
        if (is_package(name)) {
            ours = true;
        } else {
            kept.push_back(name);
        }
    }
    // A line that loads none of the packages returns false and so keeps its exact spelling,
    // comments and spacing included.
    if (!ours) {
        return false;
    }
    std::string out;
    if (!kept.empty()) {
        out =
            backslashed(command.name) + (has_options ? "[" + std::string(options) + "]" : "") + "{";
        for (std::size_t i = 0; i < kept.size(); ++i) {
            out += (i > 0 ? "," : "") + kept[i];
        }
        out += "}\n";
    }
    // wordlark is loaded once, at the first line that held one of the packages. The flag keeps a
    // second line, say one for acro after one for glossaries, from loading it and naming the
    // database again. The setup written here already holds the options of both lines, since
    // read_package saw them in the first pass.
    if (!document.package_line_written) {
        document.package_line_written = true;
        out +=
            backslashed(command.name) + "{wordlark}\n\\wordlarkdatabase{" + document.database + "}";
        if (!document.setup.empty()) {
            out += "\n\\wordlarksetup{" + document.setup + "}";
        }
    } else if (!out.empty()) {
        // The line break was meant to part the kept packages from the wordlark lines. With none to
        // follow, it would add an empty line to the source, which TeX reads as a paragraph end.
        out.pop_back();
    }
    edit = {command.start, pos, out};
    count_converted(backslashed(command.name) + "{...}");
    return true;
}

// \glssee[tag]{key}{keys}.
bool rewrite_see(Document& document, std::size_t file, const Command& command, Edit& edit) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string_view tag;
    std::string_view key_text;
    std::string_view keys_text;
    bool tagged = take_optional(text, pos, tag);
    // Both groups are required. When one is missing the command is left as it is, without a
    // report.
    if (!take_group(text, pos, key_text) || !take_group(text, pos, keys_text)) {
        return false;
    }
    std::string key(trim(strip_comments(key_text)));
    const Entry* entry = find_entry(document, key);
    // Two cases share this exit: a key with no entry gives nothing to build the replacement from,
    // and in the body the replacement would come too late, as it has to stand in the preamble.
    if (entry == nullptr || document.in_body) {
        report_place(document, file, command.start,
                     entry == nullptr ? "\\glssee{" + key +
                                            "}: the key is defined in none of the files read; "
                                            "left as it is"
                                      : "\\glssee{" + key +
                                            "} in the document body; left as it is: declare "
                                            "it with \\wordlarksee in the preamble");
        return false;
    }
    // Works on a copy, so the entry in the document keeps its plurals and its own cross
    // references. They are cleared in the copy so that the targets of this command are the only
    // ones handed to definition_replacement.
    Entry see = *entry;
    see.plural.clear();
    see.long_plural.clear();
    see.see.clear();
    see.see_also.clear();
    std::string_view tag_text = trim(tag);
    // Only these two spellings of the tag choose see_also. No tag, or a tag with other words, puts
    // the targets in see, and the words of such a tag are not carried over. \glssee[see
    // also]{cpu}{gpu,ram} puts gpu and ram in see_also.
    bool also = tagged && (tag_text == "see also" || tag_text == "\\seealsoname");
    for (std::string& target : split_list(strip_comments(keys_text))) {
        (also ? see.see_also : see.see).push_back(std::move(target));
    }
    edit = {command.start, pos, definition_replacement(document, see)};
    count_converted("\\glssee");
    return true;
}

} // namespace

// The package commands are let through before the flags are tested, because reading them is what
// sets the flags. The other names count only once glossaries or acro is known, so a document with
// its own \printglossary and neither package is left alone.
bool is_setting(const Document& document, std::string_view name) {
    if (name == "usepackage" || name == "RequirePackage") {
        return true;
    }
    if (!document.glossaries && !document.acro) {
        return false;
    }
    return std::find(std::begin(setting_commands), std::end(setting_commands), name) !=
           std::end(setting_commands);
}

// Runs in source order during the first pass and changes only document, not the text. What it does
// not recognise falls through without effect; reports about such commands are left to
// rewrite_setting, so that they appear once.
void read_setting(Document& document, std::size_t file, const Command& command) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string_view name = command.name;
    if (name == "usepackage" || name == "RequirePackage") {
        read_package(document, file, command);
    } else if (name == "newglossary") {
        bool starred = take_star(text, pos);
        std::string_view log;
        std::string_view type;
        std::string_view in;
        std::string_view out;
        std::string_view title;
        take_optional(text, pos, log);
        // The arguments are read left to right, and && stops at the first one missing, in which
        // case nothing is recorded. The starred form has just a type and a title.
        // \newglossary[nlg]{notation}{nls}{nlo}{Notation} gives the list "notation" the title
        // "Notation" and the extensions nlg, nls and nlo.
        if (starred ? take_group(text, pos, type) && take_group(text, pos, title)
                    : take_group(text, pos, type) && take_group(text, pos, in) &&
                          take_group(text, pos, out) && take_group(text, pos, title)) {
            glossary_list(document, std::string(trim(type))).title = std::string(trim(title));
            // The extensions are kept for is_run_file, which uses them to recognise the files that
            // a TeX run writes for this list. in and out stay empty for the starred form and log
            // without its bracket, hence the test.
            for (std::string_view extension : {log, in, out}) {
                if (!extension.empty()) {
                    document.glossary_extensions.emplace_back(trim(extension));
                }
            }
        }
    } else if (name.rfind("print", 0) == 0) {
        // Of a list command's options only nonumberlist matters before the second pass; print_list
        // deals with the others when it writes the replacement.
        std::string_view options_text;
        take_optional(text, pos, options_text);
        std::vector<KeyValue> options = parse_keyval(strip_comments(options_text));
        bool no_pages = std::any_of(options.begin(), options.end(), [](const KeyValue& option) {
            return option.key == "nonumberlist" && option.value != "false";
        });
        if (no_pages) {
            if (prints_all(name)) {
                document.no_pages = true;
            } else {
                glossary_list(document, print_type(document, name, options)).no_pages = true;
            }
        }
    } else if (name == "setabbreviationstyle") {
        // The default stands when the command has no bracket. \setabbreviationstyle{short}
        // therefore changes abbreviations, and \setabbreviationstyle[acronym]{short} changes
        // acronyms.
        std::string_view category = "abbreviation";
        std::string_view style;
        take_optional(text, pos, category);
        if (take_group(text, pos, style)) {
            style = trim(style);
            // The two short styles give short_only and every other style long_short, the unknown
            // ones included; rewrite_setting reports those.
            FirstUse use = style == "short-nolong" || style == "short" ? FirstUse::short_only
                                                                       : FirstUse::long_short;
            (trim(category) == "acronym" ? document.acronym_first_use
                                         : document.abbreviation_first_use) = use;
        }
    }
}

// Commands that need more than deletion or a style have functions of their own; the rest share the
// code below. It must find the end of the arguments even when it drops them, or they would be left
// in the document as text.
bool rewrite_setting(Document& document, std::size_t file, const Command& command, Edit& edit) {
    std::string_view text = document.files[file].text;
    std::string_view name = command.name;
    std::size_t pos = command.end;
    if (name == "usepackage" || name == "RequirePackage") {
        return rewrite_package(document, file, command, edit);
    }
    if (name.rfind("print", 0) == 0) {
        return rewrite_print(document, file, command, edit);
    }
    if (name == "glssee") {
        return rewrite_see(document, file, command, edit);
    }
    // Stays empty unless a glossary style is mapped. An empty replacement deletes the command,
    // which still counts as converted.
    std::string replacement;
    std::string_view argument;
    if (name == "newglossary") {
        bool starred = take_star(text, pos);
        take_optional(text, pos, argument);
        // The arguments are read only to move pos past them, as read_setting has already taken the
        // type and title. Two groups follow the starred form and four the plain one, matching what
        // is read there.
        for (int i = starred ? 2 : 4; i > 0; --i) {
            take_group(text, pos, argument);
        }
    } else if (name == "setacronymstyle" || name == "setabbreviationstyle" ||
               name == "setglossarystyle" || name == "glossarystyle" || name == "acsetup") {
        std::string_view category;
        take_optional(text, pos, category);
        // Without its argument the command is not understood, so it stays in the text and is not
        // counted.
        if (!take_group(text, pos, argument)) {
            return false;
        }
        std::string style(trim(strip_comments(argument)));
        std::string mapped;
        if (name == "setglossarystyle" || name == "glossarystyle") {
            if (map_style(style, mapped)) {
                // Written where the command stood, not added to document.setup: the setup goes out
                // with the package line, which the second pass may have written already.
                replacement = "\\wordlarksetup{" + mapped + "}";
            } else {
                report_place(document, file, command.start,
                             backslashed(name) + "{" + style +
                                 "}: no near Wordlark style; the lists use style=list");
            }
        } else if (name == "acsetup") {
            // An empty \acsetup{} has nothing to lose, so it goes without a report.
            if (!style.empty()) {
                report_place(document, file, command.start,
                             "\\acsetup{" + style + "}: acro's options are dropped");
            }
        } else if (style != "long-short" && style != "short-nolong" && style != "short") {
            report_place(document, file, command.start,
                         backslashed(name) + "{" + style +
                             "}: Wordlark shows an acronym's first use as \"long (short)\"");
        }
    } else if (name == "glsdisablehyper" || name == "glsenablehyper") {
        report_place(document, file, command.start,
                     backslashed(name) + " dropped: the references link as hyperref allows");
    }
    edit = {command.start, pos, replacement};
    count_converted(backslashed(name));
    return true;
}
