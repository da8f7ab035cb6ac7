#pragma once

#include "vsdx/vsd/Drawing.h"

namespace vsdx::vsd {

// libvisio, reading Open XML, takes the master of any shape inside a group from the group (its
// VSDXMLParserBase::readShape), where the binary format names each shape's master in the shape. An
// instance of one master placed in a group that is not an instance of it (and the members of such an
// instance) would lose all it inherits. Such shapes are given what they inherit from their master
// shape as cells, sections and text of their own; they still name their master, and Visio draws
// them as before.
void spellOutNestedInstances(Drawing& drawing);

} // namespace vsdx::vsd
