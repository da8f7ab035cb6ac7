#include "vsdx/drawing/FormulaRenames.h"

#include "vsdx/xml/Xml.h"

#include <string_view>

namespace vsdx {

namespace {

// "Name" or "'Name'" with the name renamed, keeping the quoting.
std::string renamedName(std::string_view written, const NameRenames& renames)
{
    const bool quoted =
        written.size() >= 2 && (written.front() == '\'' || written.front() == '"') && written.back() == written.front();
    const std::string name(quoted ? written.substr(1, written.size() - 2) : written);
    const auto found = renames.find(name);
    if (found == renames.end()) {
        return std::string(written);
    }
    return quoted ? written.front() + found->second + written.back() : found->second;
}

std::string renamedFormula(const std::string& formula, const NameRenames& renames, std::string_view prefix = "Pages[")
{
    std::string result;
    size_t at = 0;
    while (true) {
        const size_t start = formula.find(prefix, at);
        const char close = prefix.back() == '[' ? ']' : ')';
        const size_t end = start == std::string::npos ? start : formula.find(close, start + prefix.size());
        if (end == std::string::npos) {
            return result + formula.substr(at);
        }
        const size_t nameStart = start + prefix.size();
        result += formula.substr(at, nameStart - at);
        result += renamedName(std::string_view(formula).substr(nameStart, end - nameStart), renames);
        at = end;
    }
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

// The name a Pages[...] reference or a hyperlink address was written with, as renamedName() and
// renamedAddress() read it.
std::string unquotedName(std::string_view written)
{
    const bool quoted =
        written.size() >= 2 && (written.front() == '\'' || written.front() == '"') && written.back() == written.front();
    return std::string(quoted ? written.substr(1, written.size() - 2) : written);
}

void formulaPageNames(std::string_view formula, const std::function<void(const std::string&)>& found)
{
    constexpr std::string_view prefix = "Pages[";
    for (size_t start = formula.find(prefix); start != std::string_view::npos;
         start = formula.find(prefix, start + 1)) {
        const size_t end = formula.find(']', start + prefix.size());
        if (end == std::string_view::npos) {
            return;
        }
        found(unquotedName(formula.substr(start + prefix.size(), end - start - prefix.size())));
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

void renameNameReferences(pugi::xml_node root, const NameRenames& renames)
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
