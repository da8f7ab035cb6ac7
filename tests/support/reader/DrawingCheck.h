#pragma once

#include <map>
#include <string>
#include <vector>

// Checks of a drawing package read straight from its zip, independent of the engine: the rules a
// drawing must follow for Visio and strict readers to open it, and which theme each page binds to.
namespace ossiline::testreader {

// What breaks the package's structural rules, one line per fault ("" entries never): content types,
// relationships and their targets, page IDs and names, background pages and their chains, Connects,
// masters and styles that shapes name, the colour table, app.xml's lists, theme numbers that mean two
// things. Empty for a sound drawing; a file that cannot be read gives one fault saying so.
std::vector<std::string> structuralFaults(const std::string& path);

// "" when every theme cell of the page named page of drawing (its sheet and its shapes, in document
// order) names, component by component, theme XML equal to what the matching cell of sourcePage in
// source names; otherwise the first difference.
std::string themeBindingDifference(const std::string& source,
                                   const std::string& sourcePage,
                                   const std::string& drawing,
                                   const std::string& page);

// The theme part that readers using one theme part paint with (the document's theme relationship
// listed last), "" when the drawing has none.
std::string paintedTheme(const std::string& path);

// Writes to copy the drawing at path with theme as the only theme part ("" for none), so that it
// renders with the theme another drawing is painted with. Returns false when it cannot.
bool writeWithTheme(const std::string& path, const std::string& theme, const std::string& copy);

} // namespace ossiline::testreader
