#pragma once

#include "vsdx/vsd/Drawing.h"
#include "vsdx/vsd/Records.h"
#include "vsdx/vsd/StreamTree.h"

#include <map>
#include <string>

namespace vsdx::vsd {

// Rows of a shape's (or page's) shape data and user cells, from their list records: each list holds
// a name index (row id to name id) and a record per row. Names are ids into the drawing's name
// list, read before any sheet; the rows keep them until resolveRowNames.
struct DataRows
{
    struct Pending
    {
        std::string section;
        std::size_t row = 0;
        std::uint32_t rowId = 0;
        std::optional<std::uint32_t> nameId;
    };
    std::vector<Pending> pending;
};

// Adds the rows of a custom properties list (the Property section) to sheet.
void readPropertyList(const Chunk& list, const RecordContext& context, Sheet& sheet, DataRows& rows);
// Adds the rows of a user cells list (the User section) to sheet.
void readUserList(const Chunk& list, const RecordContext& context, Sheet& sheet, DataRows& rows);
// Names the rows read by their name ids in the drawing's names; a row whose name is not found is
// named as Visio names new rows ("Row_1", ...).
void resolveRowNames(Sheet& sheet, const DataRows& rows, const RecordContext& context);

} // namespace vsdx::vsd
