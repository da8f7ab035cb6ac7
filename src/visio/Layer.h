#pragma once

#include <string>

namespace visio {

class Cell;

// A layer of a page. Owned by its page; valid until its document is closed or its application quits.
class Layer
{
public:
    virtual ~Layer() = default;

    // The layer's name.
    virtual std::string name() const = 0;
    // The layer's cell in a column of the page's Layers section (visLayerLock = 7, ...). Throws
    // visio::Error naming the column when the engine does not know it.
    virtual Cell& cellsC(int column) = 0;
};

// The layers of a page, in the page's order.
class Layers
{
public:
    virtual ~Layers() = default;

    // Number of layers of the page.
    virtual int count() const = 0;
    // The layer at a 1-based index. Throws visio::Error when index is outside 1..count().
    virtual Layer& item(int index) = 0;
};

} // namespace visio
