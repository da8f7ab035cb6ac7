#pragma once

#include "visio/Error.h"

#include <QString>

#include <optional>
#include <vector>

namespace visio {
class ApplicationFactory;
}

namespace pages {

// A page's size in inches, as its page sheet gives it.
struct PageSize
{
    double width = 0;
    double height = 0;
};

// One page of a drawing, in the order the engine gives its pages (foreground pages in tab order,
// then background pages), as a join would append it.
struct PageFacts
{
    QString name;
    bool isBackground = false;
    QString backgroundPage; // the name of the page's background page, "" for none
    std::optional<PageSize> size; // none when the engine cannot tell it
};

// What a listed drawing holds, read the way the join opens it.
struct DrawingFacts
{
    QString path;
    qint64 fileSize = -1; // bytes; -1 when the file cannot be asked
    bool isReadable = false;
    QString reason; // why it cannot be read, as the join's report says it; "" when it can
    visio::ErrorKind reasonKind = visio::ErrorKind::Failure;
    std::vector<PageFacts> pages;
};

// Opens path in a new hidden instance of engine, as the join does, and describes its pages. A file
// that cannot be read gives isReadable = false and the join's reason. Never throws. Reads the whole
// drawing: call it off the window's thread for large drawings, with an engine of that thread's own.
DrawingFacts readDrawingFacts(visio::ApplicationFactory& engine, const QString& path);

// "11 x 8.5 in": a page size as the preview and the command line write it.
QString sizeText(const PageSize& size);

} // namespace pages
