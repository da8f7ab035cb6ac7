#pragma once

#include <string>

namespace visio {

class Cell;

// A shape on a page (top level), or the page sheet of a page. Owned by its page; valid until its
// document is closed or its application quits (pasting into the page does not invalidate it).
class Shape
{
public:
    virtual ~Shape() = default;

    // The shape's ID, unique on its page; 0 for a page sheet.
    virtual int id() const = 0;
    // The shape's local name ("" when it has none).
    virtual std::string name() const = 0;
    // The cell at (section, row, cell), see visio/Constants.h. Throws visio::Error naming the three
    // indices when the engine does not know that cell.
    virtual Cell& cellsSRC(int section, int row, int cell) = 0;
};

// The top-level shapes of a page, in drawing order.
class Shapes
{
public:
    virtual ~Shapes() = default;

    // Number of top-level shapes (group members are not counted).
    virtual int count() const = 0;
    // The shape at a 1-based index. Throws visio::Error when index is outside 1..count().
    virtual Shape& item(int index) = 0;
};

} // namespace visio
