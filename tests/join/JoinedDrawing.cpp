/*
 * Test helpers that decide whether a written drawing is the join of its sources. packagePages
 * reads the page list straight from the package, following relationships from the root to the
 * document part and then to its pages part. expectedJoin replays the join's page rules over the
 * sources' page lists. renderedPages pairs libvisio's SVG pages with the names vsd2raw prints.
 * isJoinOf and hasPagesOf combine these: both compare page counts and the page lists by name,
 * background flag and background link, and isJoinOf also compares each page's rendering with its
 * source page's.
 */
#include "JoinedDrawing.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>

namespace joincheck {
namespace {

// vsd2xhtml numbers arrow markers, shadow filters and gradients through the whole document, so the
// same page gets other numbers in another file.
std::string withoutRunningNumbers(const std::string& svg)
{
    // The numbers are dropped rather than renumbered, so startMarker3 and startMarker7 compare
    // equal. The patterns are static, so they compile only once.
    static const std::regex markers(R"((start|end)Marker\d+)");
    static const std::regex shadows(R"(shadow\d+)");
    static const std::regex gradients(R"(grad\d+)");
    return std::regex_replace(std::regex_replace(std::regex_replace(svg, markers, "$1Marker"), shadows, "shadow"),
                              gradients, "grad");
}

// Reads one part of the zip package and parses it with pugixml. A missing or empty entry and a
// parse failure both throw, so callers have one error path.
pugi::xml_document parsePart(const std::string& package, const std::string& part)
{
    const std::string bytes = ossiline::testreader::readZipEntry(package, part);
    pugi::xml_document document;
    if (bytes.empty() || !document.load_buffer(bytes.data(), bytes.size()))
        throw std::runtime_error(package + ": cannot read " + part);
    return document;
}

// Relationship parts sit beside their source part, in _rels. visio/document.xml gives
// visio/_rels/document.xml.rels, and the root "" gives _rels/.rels.
std::string relsOf(const std::string& part)
{
    const std::filesystem::path path(part);
    return (path.parent_path() / "_rels" / (path.filename().string() + ".rels")).string();
}

// The target of the first relationship of `part` whose type ends with typeSuffix, as a part name.
std::string target(const std::string& package, const std::string& part, const std::string& typeSuffix)
{
    const auto rels = parsePart(package, relsOf(part));
    for (const auto relationship : rels.document_element().children("Relationship")) {
        const std::string type = relationship.attribute("Type").value();
        // Only the end of Type is matched, so one call works with whatever namespace prefix the
        // relationship type carries.
        if (type.size() >= typeSuffix.size()
            && type.compare(type.size() - typeSuffix.size(), typeSuffix.size(), typeSuffix) == 0) {
            const std::filesystem::path folder = std::filesystem::path(part).parent_path();
            // Targets are relative to the source part's folder; lexically_normal folds any ./ or
            // ../ into a plain part name for readZipEntry.
            return (folder / relationship.attribute("Target").value()).lexically_normal().string();
        }
    }
    throw std::runtime_error(package + ": " + part + " has no " + typeSuffix + " relationship");
}

// Page names in libvisio's order, from vsd2raw.
std::vector<std::string> renderedNames(const std::string& path)
{
    std::vector<std::string> names;
    // Runs vsd2raw through the shell with the path single-quoted and stderr discarded. If the pipe
    // cannot be opened the list is empty, which renderedPages treats as a count mismatch unless
    // the rendering also has no pages.
    FILE* pipe = popen(("vsd2raw '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return names;
    std::array<char, 4096> line{};
    const std::string marker = "startPage(draw:name: ";
    // Reads lines of up to 4095 characters; a longer line is split across reads.
    while (fgets(line.data(), line.size(), pipe)) {
        const std::string text(line.data());
        const auto at = text.find(marker);
        if (at == std::string::npos)
            continue;
        const auto start = at + marker.size();
        // The name runs from the end of the marker to the next ", svg:". If that is missing, npos
        // minus start makes substr take the rest of the line.
        names.push_back(text.substr(start, text.find(", svg:", start) - start));
    }
    pclose(pipe);
    return names;
}

} // namespace

std::map<std::string, std::string> renderedPages(const std::string& path)
{
    const auto rendering = ossiline::testreader::render(path);
    const auto names = renderedNames(path);
    std::map<std::string, std::string> pages;
    // Names and SVG pages are paired by position, so any count mismatch yields an empty map
    // instead of misnamed pages.
    if (!rendering.isRead || names.size() != rendering.pages.size())
        return pages;
    for (size_t index = 0; index < names.size(); ++index)
        pages[names[index]] = withoutRunningNumbers(rendering.pages[index]);
    return pages;
}

namespace {


// Appends the counter until no existing name matches. The whole list is rescanned after each
// append, because the longer name may match an entry already passed. The counter never resets, so
// suffixes pile up: Back, with Back and Back1 taken, becomes Back1 and then Back12.
std::string uniqueName(std::string candidate, const std::vector<std::string>& existing)
{
    int counter = 1;
    bool rescan = true;
    while (rescan) {
        rescan = false;
        for (const auto& name : existing) {
            if (name == candidate) {
                candidate += std::to_string(counter++);
                rescan = true;
            }
        }
    }
    return candidate;
}

// One indented line per page, used in failure messages.
std::string describe(const std::vector<PackagePage>& pages)
{
    std::string text;
    for (const auto& page : pages)
        text += "\n  " + page.name + (page.background ? " (background)" : "")
                + (page.backPage.empty() ? "" : " on " + page.backPage);
    return text;
}

// Foreground and background pages each in the order the join made them, with their links.
testing::AssertionResult samePages(const std::vector<ExpectedPage>& expected, const std::vector<PackagePage>& actual)
{
    // Foreground and background pages are compared as separate sequences, so only the order within
    // each kind counts, not how the two kinds interleave.
    for (const bool background : {false, true}) {
        std::vector<PackagePage> want;
        std::vector<PackagePage> have;
        for (const auto& page : expected) {
            if (page.page.background == background)
                want.push_back(page.page);
        }
        for (const auto& page : actual) {
            if (page.background == background)
                have.push_back(page);
        }
        // Pages match on name and background link; the flag is already equal within each pass.
        const auto same = [](const PackagePage& a, const PackagePage& b) {
            return a.name == b.name && a.backPage == b.backPage;
        };
        if (want.size() != have.size() || !std::equal(want.begin(), want.end(), have.begin(), same))
            return testing::AssertionFailure()
                   << (background ? "background" : "foreground") << " pages differ; expected:" << describe(want)
                   << "\nactual:" << describe(have);
    }
    return testing::AssertionSuccess();
}

} // namespace

std::vector<PackagePage> packagePages(const std::string& path)
{
    // The root relationships lead to the document part, and the document's own relationships lead
    // to the pages part.
    const std::string document = target(path, "", "/document");
    const std::string pagesPart = target(path, document, "/pages");
    const auto pages = parsePart(path, pagesPart);
    std::map<std::string, std::string> namesById;
    // A first pass maps IDs to names, so a BackPage ID can name a page listed later.
    for (const auto page : pages.document_element().children("Page"))
        namesById[page.attribute("ID").value()] = page.attribute("Name").value();
    std::vector<PackagePage> result;
    for (const auto page : pages.document_element().children("Page")) {
        // A missing BackPage reads as empty, which means no background.
        const std::string backId = page.attribute("BackPage").value();
        result.push_back({page.attribute("Name").value(),
                          page.attribute("Background").as_int() != 0,
                          backId.empty() ? std::string() : namesById[backId]});
    }
    return result;
}

std::vector<ExpectedPage> expectedJoin(const std::vector<std::string>& sources)
{
    std::vector<ExpectedPage> joined;
    for (size_t index = 0; index < sources.size(); ++index) {
        const auto pages = packagePages(sources[index]);
        // The first source becomes the output unchanged, so its pages keep their names and links.
        if (index == 0) {
            for (const auto& page : pages)
                joined.push_back({page, sources[index], page.name});
            continue;
        }
        // The output's pages in its collection order (foreground, then background) for the name rule.
        std::vector<std::string> names;
        for (const bool background : {false, true}) {
            for (const auto& page : joined) {
                if (page.page.background == background)
                    names.push_back(page.page.name);
            }
        }
        std::map<std::string, std::string> renamed;
        // A source's background pages go in before its foreground pages. Each new name joins the
        // list, so later pages of the same source also avoid it.
        for (const bool background : {true, false}) {
            for (const auto& page : pages) {
                if (page.background != background)
                    continue;
                const std::string name = uniqueName(page.name, names);
                names.push_back(name);
                // Maps each source name to its new name, so the background links can be redirected
                // afterwards.
                renamed[page.name] = name;
                joined.push_back({{name, background, page.backPage}, sources[index], page.name});
            }
        }
        // The last pages.size() entries belong to this source. Their links still hold source names
        // and are switched to the renamed copies; a link to a name the source lacks becomes empty.
        for (auto it = joined.end() - static_cast<std::ptrdiff_t>(pages.size()); it != joined.end(); ++it)
            it->page.backPage = it->page.backPage.empty() ? std::string() : renamed[it->page.backPage];
    }
    return joined;
}

testing::AssertionResult isJoinOf(const std::string& joined, const std::vector<std::string>& sources)
{
    const auto rendering = ossiline::testreader::render(joined);
    if (!rendering.isRead)
        return testing::AssertionFailure() << "vsd2xhtml cannot read " << joined << ": " << rendering.message;

    const auto expected = expectedJoin(sources);
    // The expected count is the sum of the sources' rendered pages, so a source that does not
    // render adds none.
    size_t sourcePageCount = 0;
    for (const auto& source : sources)
        sourcePageCount += ossiline::testreader::render(source).pages.size();
    if (rendering.pages.size() != sourcePageCount)
        return testing::AssertionFailure()
               << "vsd2xhtml shows " << rendering.pages.size() << " pages, the sources " << sourcePageCount;

    if (auto pageList = samePages(expected, packagePages(joined)); !pageList)
        return pageList;

    const auto joinedPages = renderedPages(joined);
    std::map<std::string, std::map<std::string, std::string>> sourcePages;
    for (const auto& source : sources)
        sourcePages[source] = renderedPages(source);
    // Every expected page must be found by name in both the joined rendering and its source's
    // rendering; an empty difference means the two look alike.
    for (const auto& page : expected) {
        const auto have = joinedPages.find(page.page.name);
        const auto want = sourcePages[page.sourceFile].find(page.sourceName);
        if (have == joinedPages.end() || want == sourcePages[page.sourceFile].end())
            return testing::AssertionFailure() << "page " << page.page.name << " or its source page " << page.sourceName
                                               << " of " << page.sourceFile << " is not rendered";
        const std::string difference = ossiline::testreader::pageDifference(want->second, have->second);
        if (!difference.empty())
            return testing::AssertionFailure() << "page " << page.page.name << " renders unlike " << page.sourceName
                                               << " of " << page.sourceFile << ": " << difference;
    }
    return testing::AssertionSuccess();
}

// Makes the same page-list check as isJoinOf, but counts against expectedJoin and renders only the
// joined drawing.
testing::AssertionResult hasPagesOf(const std::string& joined, const std::vector<std::string>& sources)
{
    const auto expected = expectedJoin(sources);
    const auto rendering = ossiline::testreader::render(joined);
    if (!rendering.isRead)
        return testing::AssertionFailure() << "vsd2xhtml cannot read " << joined << ": " << rendering.message;
    if (rendering.pages.size() != expected.size())
        return testing::AssertionFailure()
               << "vsd2xhtml shows " << rendering.pages.size() << " pages, the join makes " << expected.size();
    // A runtime_error from reading the joined package becomes a failed assertion instead of an
    // escaping exception.
    try {
        return samePages(expected, packagePages(joined));
    } catch (const std::runtime_error& error) {
        return testing::AssertionFailure() << error.what();
    }
}

} // namespace joincheck
