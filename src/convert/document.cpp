// The names of lists, and looking up entries and places.
#include "document.hpp"

#include "scan.hpp"

// Translates the glossary types of the source into Wordlark's list names, chooses the default
// types from the loaded packages, and looks up lists, entries and lines in the Document it is
// given.
std::string wordlark_list(const std::string& type) {
    if (type == "main") {
        return "glo";
    }
    if (type == "acronym" || type == "abbreviations") {
        return "acr";
    }
    return type;
}

std::string acronym_type(const Document& document) {
    // With acro loaded the option for a separate acronym list plays no part.
    if (document.acro) {
        return "acronym";
    }
    return document.acronym_list ? "acronym" : "main";
}

std::string abbreviation_type(const Document& document) {
    return document.abbreviation_list ? "abbreviations" : "main";
}

GlossaryList& glossary_list(Document& document, const std::string& type) {
    for (GlossaryList& list : document.lists) {
        if (list.type == type) {
            return list;
        }
    }
    // The returned reference points into document.lists, so a later call that adds another type
    // can leave it dangling. Use it before naming the next list.
    GlossaryList list;
    list.type = type;
    if (type == "main") {
        list.title = "Glossary";
    } else if (type == "acronym") {
        list.title = "Acronyms";
    } else if (type == "abbreviations") {
        list.title = "Abbreviations";
    } else if (type == "symbols") {
        list.title = "Symbols";
    } else if (type == "numbers") {
        list.title = "Numbers";
    } else if (type == "index") {
        list.title = "Index";
    } else {
        list.title = type;
    }
    document.lists.push_back(list);
    return document.lists.back();
}

const Entry* find_entry(const Document& document, const std::string& key) {
    auto found = document.entry_by_key.find(key);
    // The map holds an index rather than a pointer, so it stays valid when the vector of entries
    // grows.
    return found == document.entry_by_key.end() ? nullptr : &document.entries[found->second];
}

int line_of(const Document& document, std::size_t file, std::size_t pos) {
    return line_at(document.files[file].lines, pos) + document.files[file].line_offset;
}
