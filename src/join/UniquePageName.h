#pragma once

#include <QString>

namespace visio {
class Pages;
}

namespace join {

// The name a copied page gets in the output: the source page's name, extended with a counter's
// digits (1, 2, ...) each time a page of the output already has the name being tried. A page
// found later in a scan can clash with the extended name, so the scan repeats until one finds no
// clash; the counter goes on across scans ("Page-1" against Page-1, Page-11 gives "Page-112").
// Costs one look-up per extension of the name, whatever the number of pages.
QString uniquePageName(const QString& sourceName, visio::Pages& targetPages);

} // namespace join
