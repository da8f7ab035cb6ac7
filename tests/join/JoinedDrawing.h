#pragma once

// Checks a joined drawing against the drawings it was joined from, through the package's own page
// list and libvisio's rendering: which pages, in which order, under which names, on which
// backgrounds, and that each page looks as its source page did.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace joincheck {

struct PackagePage
{
    std::string name;
    bool background = false;
    std::string backPage; // the background page's name, "" for none
};

// Each page's SVG as libvisio renders it, under the page's name, with the numbers vsd2xhtml counts
// through a whole document taken out; empty when the drawing cannot be rendered.
std::map<std::string, std::string> renderedPages(const std::string& path);

// The pages of a drawing package as its page list holds them (found through the relationships).
// Throws std::runtime_error when the package cannot be read.
std::vector<PackagePage> packagePages(const std::string& path);

// A page of the joined drawing as the join's rules make it, with the source page it shows.
struct ExpectedPage
{
    PackagePage page;
    std::string sourceFile;
    std::string sourceName;
};

// The joined drawing that joining the readable sources in order gives: the first as it is, from each
// later one its background pages, then its foreground pages, under names unique by the join's rule,
// each on the copy of its own source's background.
std::vector<ExpectedPage> expectedJoin(const std::vector<std::string>& sources);

// Whether joined holds exactly the pages of sources, as expectedJoin() says, and every page renders
// in libvisio as its source page does.
testing::AssertionResult isJoinOf(const std::string& joined, const std::vector<std::string>& sources);

// Whether joined holds exactly the pages of sources, as expectedJoin() says, and vsd2xhtml reads it
// with that many pages; the pages' rendering is not compared, so it costs a fraction of isJoinOf().
testing::AssertionResult hasPagesOf(const std::string& joined, const std::vector<std::string>& sources);

} // namespace joincheck
