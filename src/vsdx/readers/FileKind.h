#pragma once

#include <string>

namespace vsdx {

// The formats of Visio drawings (stencils and templates included) the engine reads.
enum class DrawingFormat {
    OpenXml, // a zip package: .vsdx, .vsdm, .vssx, .vstx and their kin
    VisioXml, // one XML document of Visio 2003 to 2010: .vdx, .vsx, .vtx
    Binary, // an OLE compound file with a VisioDocument stream: .vsd, .vss, .vst
};

// Recognises what a file is from its content, not its name. Throws visio::Error with what the user
// can do when it is not a Visio drawing: missing file, a folder, empty, an OLE file of another
// program, or anything else.
DrawingFormat drawingFormatOf(const std::string& path);

} // namespace vsdx
