#include "join/UniquePageName.h"

#include "visio/Page.h"

namespace join {

QString uniquePageName(const QString& sourceName, visio::Pages& targetPages)
{
    // The rule scans the pages in order and extends the candidate at each page that has it, scanning
    // again until a scan finds none. A page that has the extended candidate is met by the same scan
    // or the next, so the candidate is extended exactly while some page has it: one look-up per
    // extension gives the rule's name without a scan of every page for every candidate.
    QString candidate = sourceName;
    for (int counter = 1; targetPages.contains(candidate.toStdString()); ++counter)
        candidate += QString::number(counter);
    return candidate;
}

} // namespace join
