#include "join/UniquePageName.h"

#include "visio/Page.h"

namespace join {

QString uniquePageName(const QString& sourceName, visio::Pages& targetPages)
{
    QString candidate = sourceName;
    int counter = 1;
    bool rescan = true;
    while (rescan) {
        rescan = false;
        for (int index = 1; index <= targetPages.count(); ++index) {
            if (QString::fromStdString(targetPages.item(index).name()) == candidate) {
                candidate += QString::number(counter);
                ++counter;
                rescan = true;
            }
        }
    }
    return candidate;
}

} // namespace join
