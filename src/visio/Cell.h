#pragma once

#include <string>
#include <string_view>

namespace visio {

// One ShapeSheet cell of a shape, page sheet or layer. A Cell handle is owned by the shape, page or
// layer it came from and stays valid until its document is closed or its application quits.
class Cell
{
public:
    virtual ~Cell() = default;

    // The formula in universal syntax; a cell holding a plain value gives that value's text ("2",
    // "0.5"); a cell the drawing does not set gives the value it inherits (page settings fall back to
    // the document's default style). Never throws for a valid handle.
    virtual std::string formulaU() const = 0;
    // Sets the formula (universal syntax). A plain number is stored as the cell's value. Throws
    // visio::Error when the document is read-only in a way that forbids it (never for the engine's
    // in-memory edits) or the text is empty.
    virtual void setFormulaU(std::string_view formula) = 0;
};

} // namespace visio
