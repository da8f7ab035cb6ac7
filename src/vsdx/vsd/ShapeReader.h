#pragma once

#include "vsdx/vsd/Drawing.h"
#include "vsdx/vsd/Records.h"
#include "vsdx/vsd/StreamTree.h"

#include <map>
#include <string>
#include <vector>

namespace vsdx::vsd {

// Font facts text decoding needs: the character set of each font (binary format 6 keeps text in
// the code page of the font of its run).
using FontCharacterSets = std::map<std::uint32_t, unsigned>;

// Reads a shape, a style or a page sheet from its record and the records below it.
class ShapeReader
{
public:
    ShapeReader(const RecordContext& context, const FontCharacterSets& characterSets)
        : m_context(context)
        , m_characterSets(characterSets)
    {
    }

    // A shape from its record (group, shape, foreign object, guide); id is the shape's ID.
    Shape readShape(const Chunk& record, std::uint32_t id) const;
    // The cells and sections below a record: styles and page sheets.
    void readSheet(const Chunk& record, Sheet& sheet, std::vector<std::uint32_t>* shapeOrder = nullptr) const;

private:
    struct Collected;
    void collect(const Chunk& record, Shape& shape, Collected& collected, int depth) const;
    void buildText(Shape& shape, const Collected& collected) const;

    const RecordContext& m_context;
    const FontCharacterSets& m_characterSets;
};

} // namespace vsdx::vsd
