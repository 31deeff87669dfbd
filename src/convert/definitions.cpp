// The definition converter. An entry keeps its fields as TeX text; they are quoted for the
// database only when it is written.
#include "definitions.hpp"

#include "gdf_field.hpp"
#include "keyval.hpp"
#include "report.hpp"

#include <algorithm>

namespace {

// Turns each glossary definition command into an Entry, and the entries into declarations and
// database text. read_definition cuts the arguments, lets read_fields or read_acro_properties fill
// the entry, settles term and plurals, checks the key and appends to document.entries. The maps
// entry_by_key and definition_at hold positions in that vector, so entries must not be removed or
// reordered. definition_replacement looks up the lists of other entries, so it belongs after all
// definitions have been read.
constexpr std::string_view definition_commands[] = {"newglossaryentry",     "longnewglossaryentry",
                                                    "provideglossaryentry", "newacronym",
                                                    "newabbreviation",      "DeclareAcronym"};

// The fields that a Wordlark entry has no place for, and that are dropped with a report.
bool dropped_field(std::string_view field) {
    // rfind from position 0 can match only at the start, so user1 is caught, and so is any other
    // field beginning with "user". The answer only picks the wording of the report: read_fields
    // drops the field either way.
    return field.rfind("user", 0) == 0 || field == "descriptionplural" || field == "symbolplural" ||
           field == "counter" || field == "nonumberlist" || field == "category" ||
           field == "alias" || field == "firstplural";
}

void report(Document& document, const Entry& entry, std::string_view command,
            const std::string& what) {
    // The message names the entry by its key, so read_definition sets entry.key before it reads
    // any field.
    report_place(document, entry.file, entry.start,
                 "\\" + std::string(command) + "{" + entry.key + "}: " + what);
}

// see=[tag]{keys} or see={keys}.
void read_see(Document& document, Entry& entry, std::string_view command, std::string_view value,
              bool also) {
    std::string_view keys = value;
    std::size_t end = 0;
    // When the bracket is not closed, the whole value is taken as keys. Otherwise "[see
    // also]{a,b}" gives the tag "see also" and leaves "{a,b}", and a and b go to see_also.
    if (!keys.empty() && keys.front() == '[' && read_bracket(keys, 0, end)) {
        std::string_view tag = trim(inner(keys, 0, end));
        keys = trim(keys.substr(end));
        if (tag == "see also" || tag == "\\seealsoname") {
            also = true;
        } else if (tag != "see" && tag != "\\seename") {
            report(document, entry, command,
                   "the cross-reference tag '" + std::string(tag) +
                       "' is not \"see\" or \"see also\"; converted as \"see\"");
        }
    }
    for (std::string& key : split_list(unbrace(keys))) {
        (also ? entry.see_also : entry.see).push_back(std::move(key));
    }
}

// The fields of \newglossaryentry, and the options of \newacronym and \newabbreviation.
void read_fields(Document& document, Entry& entry, std::string_view command,
                 std::string_view fields, std::string& first, std::string& text,
                 std::string& plural, std::string& short_plural) {
    for (const KeyValue& pair : parse_keyval(strip_comments(fields))) {
        const std::string& field = pair.key;
        const std::string& value = pair.value;
        // The kind must be set before the call. In an acronym, term and description come from the
        // braced arguments, so name, description, text, first and plural fall through to the last
        // branch and are reported. A field given twice keeps its last value, while see and seealso
        // add up.
        bool acronym = entry.kind == EntryKind::acronym;
        if (field == "name" && !acronym) {
            entry.term = value;
        } else if (field == "description" && !acronym) {
            entry.description = value;
        } else if (field == "text" && !acronym) {
            text = value;
        } else if (field == "first" && !acronym) {
            first = value;
        } else if (field == "plural" && !acronym) {
            plural = value;
        } else if (field == "shortplural" && acronym) {
            short_plural = value;
        } else if (field == "longplural" && acronym) {
            entry.long_plural = value;
        } else if (field == "type") {
            // Nothing expands the value here, so the three macros are matched as text and mapped
            // to a list; other values name the list themselves. This replaces the type that
            // read_definition has set before.
            entry.type = value == "\\acronymtype"       ? acronym_type(document)
                         : value == "\\glsxtrabbrvtype" ? abbreviation_type(document)
                         : value == "\\glsdefaulttype"  ? std::string("main")
                                                        : value;
        } else if (field == "see") {
            read_see(document, entry, command, value, false);
        } else if (field == "seealso") {
            read_see(document, entry, command, value, true);
        } else if (field == "symbol") {
            // Not reported here: name or text may still follow, and read_definition can compare
            // the symbol with the term only once that is final.
            entry.symbol = value;
        } else if (field == "sort") {
            report(document, entry, command,
                   "sort=" + value + " dropped: Wordlark sorts the list by key");
        } else if (field == "parent") {
            report(document, entry, command,
                   "a sub-entry of '" + value + "': converted as an entry of its own");
        } else if (dropped_field(field)) {
            report(document, entry, command,
                   "the field " + field + " has no place in a Wordlark entry; dropped");
        } else {
            report(document, entry, command, "the field " + field + " is not converted; dropped");
        }
    }
}

// acro's properties.
void read_acro_properties(Document& document, Entry& entry, std::string_view properties,
                          std::string& short_plural) {
    std::string short_ending = "s";
    std::string long_ending = "s";
    std::string long_form;
    // Flags rather than tests for empty text: a form given as empty is kept, and not replaced by
    // one built from the ending.
    bool short_form_given = false;
    bool long_form_given = false;
    for (const KeyValue& pair : parse_keyval(strip_comments(properties))) {
        const std::string& key = pair.key;
        if (key == "short") {
            entry.term = pair.value;
        } else if (key == "long") {
            entry.description = pair.value;
        } else if (key == "short-plural") {
            short_ending = pair.value;
        } else if (key == "long-plural") {
            long_ending = pair.value;
        } else if (key == "short-plural-form") {
            short_plural = pair.value;
            short_form_given = true;
        } else if (key == "long-plural-form") {
            long_form = pair.value;
            long_form_given = true;
        } else if (key == "pdfstring") {
            // Only the bookmarks of hyperref use it; the short form serves there.
        } else if (key == "sort") {
            report(document, entry, "DeclareAcronym",
                   "sort=" + pair.value + " dropped: Wordlark sorts the list by key");
        } else {
            report(document, entry, "DeclareAcronym",
                   "the property " + key + " is not converted; dropped");
        }
    }
    // Built after the loop, because the properties come in any order and short may follow
    // short-plural. With short=CD and no other property the plural is "CDs"; with the ending "'s"
    // it is "CD's".
    if (!short_form_given) {
        short_plural = entry.term + short_ending;
    }
    entry.long_plural = long_form_given ? long_form : entry.description + long_ending;
}

// A plural that is the regular one is not declared.
std::string declared(const std::string& plural, const std::string& singular) {
    // Empty stands for "nothing to declare" in definition_replacement. "cats" for "cat" gives
    // empty, "mice" for "mouse" stays.
    return plural.empty() || plural == singular + "s" ? std::string() : plural;
}

} // namespace

bool is_definition(std::string_view name) {
    // Whole names are compared, without the backslash, so a longer command that merely begins like
    // one of these is not taken.
    return std::find(std::begin(definition_commands), std::end(definition_commands), name) !=
           std::end(definition_commands);
}

// Reads the definition at command and adds one entry for it, even when the key is a duplicate or
// cannot be converted. pos moves past the arguments only when all of them were found; otherwise it
// stays as the caller set it and no entry is added.
void read_definition(Document& document, std::size_t file, const Command& command, std::size_t& pos,
                     const std::string& default_type) {
    std::string_view text = document.files[file].text;
    std::string_view name = command.name;
    // The code below sets kind only for acronyms, and usable and duplicate only for bad or
    // repeated keys. Everything else relies on the defaults of Entry.
    Entry entry;
    entry.file = file;
    entry.start = command.start;
    entry.in_body = document.in_body;
    entry.type = default_type;
    std::size_t at = command.end;
    take_star(text, at);
    std::string_view options;
    std::string_view key;
    std::string_view fields;
    std::string_view short_form;
    std::string_view long_form;
    bool acronym = name == "newacronym" || name == "newabbreviation";
    bool well_formed = true;
    if (acronym) {
        // The result is not needed: without an option, options stays empty and read_fields finds
        // no pairs.
        take_optional(text, at, options);
        well_formed = take_group(text, at, key) && take_group(text, at, short_form) &&
                      take_group(text, at, long_form);
    } else if (name == "longnewglossaryentry") {
        std::string_view description;
        well_formed = take_group(text, at, key) && take_group(text, at, fields) &&
                      take_group(text, at, description);
        // Set before read_fields runs, so a description among the fields would replace it.
        entry.description = std::string(trim(strip_comments(description)));
    } else {
        well_formed = take_group(text, at, key) && take_group(text, at, fields);
    }
    if (!well_formed) {
        report_place(document, file, command.start,
                     "\\" + std::string(name) +
                         " without all its arguments in braces; not converted");
        return;
    }
    pos = at;
    entry.end = at;
    entry.key = std::string(trim(strip_comments(key)));
    std::string first;
    std::string text_field;
    std::string plural;
    std::string short_plural;
    if (name == "DeclareAcronym") {
        entry.kind = EntryKind::acronym;
        entry.type = "acronym";
        read_acro_properties(document, entry, fields, short_plural);
    } else if (acronym) {
        entry.kind = EntryKind::acronym;
        entry.type =
            name == "newabbreviation" ? abbreviation_type(document) : acronym_type(document);
        // The setting is taken as it stands when the definition is read; a change further on does
        // not reach this entry.
        entry.first_use = name == "newabbreviation" ? document.abbreviation_first_use
                                                    : document.acronym_first_use;
        entry.term = std::string(trim(strip_comments(short_form)));
        entry.description = std::string(trim(strip_comments(long_form)));
        read_fields(document, entry, name, options, first, text_field, plural, short_plural);
    } else {
        read_fields(document, entry, name, fields, first, text_field, plural, short_plural);
    }
    if (entry.kind == EntryKind::term) {
        // The text of the body is what \gls prints: the term is the text form.
        if (!text_field.empty() && text_field != entry.term) {
            // This must come before the checks of first, plural and symbol, which all compare with
            // the final term. With name=Cat, text=cat and plural=cats the term becomes "cat" and
            // the plural is regular; compared with "Cat" it would have been declared.
            report(document, entry, name,
                   "text=" + text_field +
                       " differs from the name; the term is the text, "
                       "the list shows it too");
            entry.term = text_field;
        }
        if (!first.empty() && first != entry.term) {
            report(document, entry, name, "first=" + first + " dropped: every use shows the term");
        }
        entry.plural = declared(plural, entry.term);
        if (!entry.symbol.empty() && entry.symbol != entry.term) {
            report(document, entry, name,
                   "the symbol " + entry.symbol + " has no place in a Wordlark entry; dropped");
        }
    } else {
        // From \DeclareAcronym both plurals arrive built in full, regular or not; from the other
        // two commands they are empty unless given. declared brings both cases to the same form.
        entry.plural = declared(short_plural, entry.term);
        entry.long_plural = declared(entry.long_plural, entry.description);
    }
    // Tested before the duplicates, so a key that cannot be converted is reported at each of its
    // definitions.
    if (const char* problem = gdf_key_problem(entry.key)) {
        entry.usable = false;
        report(document, entry, name,
               std::string(problem) + "; not converted, nor the references to it");
    } else if (document.entry_by_key.count(entry.key) != 0) {
        // \provideglossaryentry is meant to define a key only when it is still free, so a second
        // definition is no cause for a report.
        if (name != "provideglossaryentry") {
            report(document, entry, name, "the key is defined before; this definition is dropped");
        }
        entry.usable = false;
        entry.duplicate = true;
    } else if (entry.key.size() + entry.term.size() + entry.description.size() > 10000) {
        // Only a warning: the entry stays usable and is written. The sum is of the unquoted texts,
        // and 10,000 leaves 240 characters for quoting and for what surrounds the fields.
        report(document, entry, name,
               "longer than the 10,240 characters that makeindex takes; shorten it");
    }
    // False only for a duplicate, so the first definition keeps the key. emplace does not replace
    // either, which covers an unusable key that comes twice.
    if (entry.usable || !entry.duplicate) {
        // A key that cannot be converted is found too, to name it in the report.
        document.entry_by_key.emplace(entry.key, document.entries.size());
    }
    // Asked for usable entries only, so a dropped definition does not bring in its list.
    if (entry.usable) {
        glossary_list(document, entry.type);
    }
    // Recorded for unusable and duplicate entries too, so each well-formed definition can be found
    // by its place. The size is the position that push_back gives the entry next, so both maps
    // must be filled before it.
    document.definition_at.emplace(std::make_pair(file, command.start), document.entries.size());
    document.entries.push_back(std::move(entry));
}

std::string list_option(const std::string& list, const char* default_list) {
    return list == default_list ? std::string() : "[" + list + "]";
}

// The declarations that stand in for the definition, one to a line without a final newline; empty
// when the entry has no irregular plural and no cross-reference.
std::string definition_replacement(const Document& document, const Entry& entry) {
    std::string out;
    std::string list = wordlark_list(entry.type);
    auto add = [&out](const std::string& declaration) {
        if (!out.empty()) {
            out += '\n';
        }
        out += declaration;
    };
    if (entry.kind == EntryKind::term && !entry.plural.empty()) {
        add("\\wordlarkplural" + list_option(list, "glo") + "{" + entry.key + "}{" + entry.plural +
            "}");
    }
    // One irregular plural is enough, and the other is then written as an empty group: "CD's"
    // alone gives \wordlarkacplural{cd}{CD's}{}.
    if (entry.kind == EntryKind::acronym && (!entry.plural.empty() || !entry.long_plural.empty())) {
        add("\\wordlarkacplural" + list_option(list, "acr") + "{" + entry.key + "}{" +
            entry.plural + "}{" + entry.long_plural + "}");
    }
    for (int also = 0; also < 2; ++also) {
        const std::vector<std::string>& keys = also != 0 ? entry.see_also : entry.see;
        if (keys.empty()) {
            continue;
        }
        std::string targets;
        for (const std::string& key : keys) {
            const Entry* target = find_entry(document, key);
            // A key that no definition has is taken to be in the entry's own list and so gets no
            // prefix. From an entry in glo, cd in acr and cat in glo become "[acr]cd, cat".
            std::string target_list = target != nullptr ? wordlark_list(target->type) : list;
            if (!targets.empty()) {
                targets += ", ";
            }
            targets += (target_list == list ? "" : "[" + target_list + "]") + key;
        }
        add(std::string(also != 0 ? "\\wordlarkseealso" : "\\wordlarksee") +
            list_option(list, "glo") + "{" + entry.key + "}{" + targets + "}");
    }
    return out;
}

std::string database_text(const Document& document) {
    std::string out = "Database of " + document.main_path +
                      ", made by wordlark-convert from its glossary definitions.\n\n";
    // Written in the order of reading, without sorting. Skipping unusable entries keeps each key
    // to one record, that of its first definition.
    for (const Entry& entry : document.entries) {
        if (entry.usable) {
            out += gdf_entry(entry.key, gdf_field(entry.term, true),
                             gdf_field(entry.description, false));
        }
    }
    return out;
}
