#pragma once

#include "vsdx/vsd/Drawing.h"
#include "vsdx/vsd/StreamTree.h"

#include <map>
#include <string>

namespace vsdx::vsd {

Field readField(const Chunk& record, int version);

// The field as displayed: names are the shape's names by id.
std::string fieldText(const Field& field, const std::map<std::uint32_t, std::string>& names);

// Sets the displayed value of every field of every shape, a master's instance taking its master's
// fields where the format says so (a text field naming -2; a number with no format of its own), and
// gives an instance with fields of its own but no text its master's text.
void resolveFields(Drawing& drawing);

} // namespace vsdx::vsd
