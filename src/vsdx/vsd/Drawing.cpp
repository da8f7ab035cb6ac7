/*
 * Name-keyed lookup on a sheet: set overwrites the first matching cell or appends one, and section
 * returns the section matching both name and index, appending an empty one when none does.
 */
#include "vsdx/vsd/Drawing.h"

namespace vsdx::vsd {

void Sheet::set(const std::string& name, std::string value, std::string unit)
{
    for (Cell& cell : cells) {
        if (cell.name == name) {
            cell.value = std::move(value);
            cell.unit = std::move(unit);
            return;
        }
    }
    cells.push_back(Cell{name, std::move(value), std::move(unit)});
}

Section& Sheet::section(const std::string& name, std::optional<std::uint32_t> index)
{
    for (Section& section : sections) {
        if (section.name == name && section.index == index)
            return section;
    }
    sections.push_back(Section{name, index, {}, {}});
    return sections.back();
}

} // namespace vsdx::vsd
