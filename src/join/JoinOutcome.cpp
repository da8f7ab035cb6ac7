/*
 * Builds the report's records of what a join added. Page descriptions are read from the engine's
 * pages. Master or style names that arrived renamed are found by comparing name lists taken before
 * and after the join with the source file's names.
 */
#include "join/JoinOutcome.h"

#include "visio/Page.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace join {
namespace {

// "Box" for "Box.12": the name a renamed master or style was given its number after.
std::string withoutNumber(const std::string& name)
{
    const size_t dot = name.rfind('.');
    // With no dot, or a dot at the end as in "Box.", the name has no number.
    if (dot == std::string::npos || dot + 1 == name.size())
        return {};
    const bool digits = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    // "Box.12" gives "Box"; "Box.a" gives "".
    return digits ? name.substr(0, dot) : std::string();
}

} // namespace

AddedPage describePage(visio::Page& page, const QString& sourceName)
{
    return {QString::fromStdString(page.name()),
            sourceName,
            page.background() != 0,
            QString::fromStdString(page.backPage())};
}

std::vector<AddedPage> everyPage(visio::Pages& pages)
{
    std::vector<AddedPage> described;
    const int count = pages.count();
    // Pages are counted from 1.
    for (int index = 1; index <= count; ++index) {
        visio::Page& page = pages.item(index);
        described.push_back(describePage(page, QString::fromStdString(page.name())));
    }
    return described;
}

std::vector<Renamed> renamedOnArrival(const std::vector<std::string>& source,
                                      const std::vector<std::string>& before,
                                      const std::vector<std::string>& after)
{
    const std::set<std::string> sourceNames(source.begin(), source.end());
    const std::set<std::string> existing(before.begin(), before.end());
    std::vector<Renamed> renamed;
    for (const std::string& name : after) {
        // For example, with source {Box}, before {Line} and after {Line, Box, Box.1, Circle},
        // Box.1 pairs with Box and Circle pairs with "".
        if (existing.count(name) || sourceNames.count(name))
            continue;
        const std::string original = withoutNumber(name);
        renamed.push_back(
            {sourceNames.count(original) ? QString::fromStdString(original) : QString(), QString::fromStdString(name)});
    }
    return renamed;
}

} // namespace join
