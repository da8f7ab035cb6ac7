#include "vsdx/drawing/FormulaRenames.h"

#include "vsdx/xml/Xml.h"

#include <string_view>

namespace vsdx {

namespace {

// Where a reference such as Pages[...] names its page or master in a formula. The name is written
// bare, up to the first closing bracket, or quoted ('Name' or "Name", the quote doubled inside), in
// which case brackets inside the quotes belong to the name: "Renamed [1]" is written Pages['Renamed [1]'].
struct NameReference
{
    size_t start = std::string_view::npos; // of the name as written, quotes included
    size_t end = std::string_view::npos; // just past it, at the closing bracket
    char quote = 0; // the quote character, 0 when bare
};

NameReference findReference(std::string_view formula, std::string_view prefix, size_t from)
{
    const char close = prefix.back() == '[' ? ']' : ')';
    for (size_t at = formula.find(prefix, from); at != std::string_view::npos; at = formula.find(prefix, at + 1)) {
        NameReference reference;
        reference.start = at + prefix.size();
        size_t end = reference.start;
        if (end < formula.size() && (formula[end] == '\'' || formula[end] == '"')) {
            reference.quote = formula[end];
            for (++end; end < formula.size(); ++end) {
                if (formula[end] == reference.quote) {
                    if (end + 1 < formula.size() && formula[end + 1] == reference.quote) {
                        ++end; // a doubled quote stands for one
                        continue;
                    }
                    break;
                }
            }
            if (end >= formula.size() || end + 1 >= formula.size() || formula[end + 1] != close) {
                continue; // an unterminated quote or text after it: not a reference this knows
            }
            reference.end = end + 1;
            return reference;
        }
        end = formula.find(close, reference.start);
        if (end == std::string_view::npos) {
            return {};
        }
        reference.end = end;
        return reference;
    }
    return {};
}

// The name a reference was written with, its quoting undone.
std::string referencedName(std::string_view written, char quote)
{
    if (!quote) {
        return std::string(written);
    }
    std::string name;
    const std::string_view inner = written.substr(1, written.size() - 2);
    for (size_t at = 0; at < inner.size(); ++at) {
        name += inner[at];
        if (inner[at] == quote && at + 1 < inner.size() && inner[at + 1] == quote) {
            ++at;
        }
    }
    return name;
}

// A name written as a reference: quoted as it was written, doubling the quote inside; a bare name
// that would not read back as itself is put in single quotes.
std::string writtenName(const std::string& name, char quote, char close)
{
    const bool startsQuoted = !name.empty() && (name.front() == '\'' || name.front() == '"');
    if (!quote && name.find(close) == std::string::npos && !startsQuoted) {
        return name;
    }
    const char mark = quote ? quote : '\'';
    std::string written(1, mark);
    for (char c : name) {
        written += c;
        if (c == mark) {
            written += mark;
        }
    }
    return written + mark;
}

std::string renamedFormula(const std::string& formula, const NameRenames& renames, std::string_view prefix = "Pages[")
{
    const char close = prefix.back() == '[' ? ']' : ')';
    std::string result;
    size_t at = 0;
    for (NameReference reference = findReference(formula, prefix, 0); reference.end != std::string_view::npos;
         reference = findReference(formula, prefix, reference.end)) {
        const std::string_view written = std::string_view(formula).substr(reference.start, reference.end - reference.start);
        const auto found = renames.find(referencedName(written, reference.quote));
        if (found == renames.end()) {
            continue;
        }
        result.append(formula, at, reference.start - at);
        result += writtenName(found->second, reference.quote, close);
        at = reference.end;
    }
    return result + formula.substr(at);
}

// "Page/Shape" or "Page" with the page renamed.
std::string renamedAddress(const std::string& address, const NameRenames& renames)
{
    const size_t slash = address.find('/');
    const std::string page = address.substr(0, slash);
    const auto found = renames.find(page);
    if (found == renames.end()) {
        return address;
    }
    return found->second + (slash == std::string::npos ? std::string() : address.substr(slash));
}

void renameInCell(pugi::xml_node cell, const NameRenames& renames)
{
    const bool isAddress = std::string_view(cell.attribute("N").value()) == "SubAddress";
    pugi::xml_attribute formula = cell.attribute("F");
    // Most formulas name no page; they are left alone without copying them.
    if (formula && (isAddress || std::string_view(formula.value()).find("Pages[") != std::string_view::npos)) {
        const std::string text = formula.value();
        std::string renamed = renamedFormula(text, renames);
        // A hyperlink address written as a string formula: "Page/Shape".
        if (isAddress && renamed.size() >= 2 && renamed.front() == '"' && renamed.back() == '"') {
            const std::string address = renamedAddress(renamed.substr(1, renamed.size() - 2), renames);
            renamed.assign(1, '"').append(address).push_back('"');
        }
        if (renamed != text) {
            formula.set_value(renamed.c_str());
        }
    }
    if (isAddress) {
        if (pugi::xml_attribute value = cell.attribute("V")) {
            const std::string text = value.value();
            const std::string renamed = renamedAddress(text, renames);
            if (renamed != text) {
                value.set_value(renamed.c_str());
            }
        }
    }
}

void formulaPageNames(std::string_view formula, const std::function<void(const std::string&)>& found)
{
    for (NameReference reference = findReference(formula, "Pages[", 0); reference.end != std::string_view::npos;
         reference = findReference(formula, "Pages[", reference.end)) {
        found(referencedName(formula.substr(reference.start, reference.end - reference.start), reference.quote));
    }
}

void cellPageNames(pugi::xml_node cell, const std::function<void(const std::string&)>& found)
{
    const bool isAddress = std::string_view(cell.attribute("N").value()) == "SubAddress";
    const std::string_view formula = cell.attribute("F").value();
    formulaPageNames(formula, found);
    if (!isAddress) {
        return;
    }
    if (formula.size() >= 2 && formula.front() == '"' && formula.back() == '"') {
        const std::string_view address = formula.substr(1, formula.size() - 2);
        found(std::string(address.substr(0, address.find('/'))));
    }
    const std::string_view value = cell.attribute("V").value();
    found(std::string(value.substr(0, value.find('/'))));
}

} // namespace

void forEachPageNameReference(pugi::xml_node root, const std::function<void(const std::string&)>& found)
{
    xml::forEachElement(root, [&](pugi::xml_node node) {
        if (std::string_view(node.name()) == "Cell"
            && (node.attribute("F") || std::string_view(node.attribute("N").value()) == "SubAddress")) {
            cellPageNames(node, found);
        }
    });
}

void renamePageReferences(pugi::xml_node root, const NameRenames& renames)
{
    if (renames.empty()) {
        return;
    }
    // A plain walk rather than an XPath query: a join renames each page it adds, and each rename
    // looks through every page of the output drawing.
    xml::forEachElement(root, [&](pugi::xml_node node) {
        if (std::string_view(node.name()) == "Cell"
            && (node.attribute("F") || std::string_view(node.attribute("N").value()) == "SubAddress")) {
            renameInCell(node, renames);
        }
    });
}

} // namespace vsdx

namespace vsdx {

void renameMasterReferences(pugi::xml_node root, const NameRenames& renames)
{
    if (renames.empty()) {
        return;
    }
    xml::forEachElement(root, [&](pugi::xml_node node) {
        pugi::xml_attribute formula = node.attribute("F");
        if (!formula || std::string_view(node.name()) != "Cell") {
            return;
        }
        // Most formulas name no master; they are left alone without copying them.
        const std::string_view value = formula.value();
        if (value.find("Masters[") == std::string_view::npos && value.find("USE(") == std::string_view::npos) {
            return;
        }
        const std::string text(value);
        const std::string renamed = renamedFormula(renamedFormula(text, renames, "Masters["), renames, "USE(");
        if (renamed != text) {
            formula.set_value(renamed.c_str());
        }
    });
}

} // namespace vsdx
