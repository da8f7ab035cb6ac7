#pragma once

#include "vsdx/vsd/Drawing.h"
#include "vsdx/vsd/StreamTree.h"

#include <map>
#include <string>

namespace vsdx::vsd {

// What decoding a record needs from the rest of the drawing.
struct RecordContext
{
    int version = 11;
    const std::vector<Rgb>* colours = nullptr;
    const std::map<std::uint32_t, std::string>* fonts = nullptr;
    const std::map<std::uint32_t, std::string>* names = nullptr; // the drawing's names, by name id
};

// Adds the cells of a property record (transform, line, fill, text block, page properties, ...)
// to sheet. Returns false for a record of another type. A short record gives the cells it holds.
bool readPropertyRecord(const Chunk& record, const RecordContext& context, Sheet& sheet);

// A row of a Character or Paragraph section from its record, with its character count.
Row readCharacterRow(const Chunk& record, const RecordContext& context, std::uint32_t& characterCount);
Row readParagraphRow(const Chunk& record, const RecordContext& context, std::uint32_t& characterCount);

// A Geometry section from a geometry list record and its rows; shapeData holds the shape's point
// lists (polyline and NURBS data records) by id.
Section
readGeometrySection(const Chunk& list, std::uint32_t index, const std::map<std::uint32_t, const Chunk*>& shapeData);

// A row of the Layer section from a layer record: its name, colour and flags.
Row readLayerRow(const Chunk& record, std::uint32_t index, const RecordContext& context);

} // namespace vsdx::vsd
