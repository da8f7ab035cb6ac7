#pragma once

#include <cstdint>
#include <string_view>

// Constants of the Open XML drawing format in one place: namespaces, relationship types, content
// types and the limits the reader enforces on untrusted packages.
namespace vsdx::format {

inline constexpr std::string_view VisioNamespace = "http://schemas.microsoft.com/office/visio/2012/main";
inline constexpr std::string_view RelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view PackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view ContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";
// The namespaces of the Visio XML drawing format (.vdx/.vsx/.vtx): as Visio 2003 to 2010 wrote it,
// and as Visio 2002 did.
inline constexpr std::string_view LegacyXmlNamespace = "http://schemas.microsoft.com/visio/2003/core";
inline constexpr std::string_view Visio2002XmlNamespace = "urn:schemas-microsoft-com:office:visio";

namespace rel {
inline constexpr std::string_view Document = "http://schemas.microsoft.com/visio/2010/relationships/document";
inline constexpr std::string_view Pages = "http://schemas.microsoft.com/visio/2010/relationships/pages";
inline constexpr std::string_view Page = "http://schemas.microsoft.com/visio/2010/relationships/page";
inline constexpr std::string_view Masters = "http://schemas.microsoft.com/visio/2010/relationships/masters";
inline constexpr std::string_view Master = "http://schemas.microsoft.com/visio/2010/relationships/master";
inline constexpr std::string_view Theme = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr std::string_view Comments = "http://schemas.microsoft.com/visio/2010/relationships/comments";
inline constexpr std::string_view Image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view OleObject =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject";
inline constexpr std::string_view Package =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
inline constexpr std::string_view VbaProject = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
inline constexpr std::string_view ExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr std::string_view CustomProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
inline constexpr std::string_view CoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr std::string_view Thumbnail = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
} // namespace rel

namespace type {
inline constexpr std::string_view Relationships = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr std::string_view Xml = "application/xml";
inline constexpr std::string_view Drawing = "application/vnd.ms-visio.drawing.main+xml";
inline constexpr std::string_view DrawingMacro = "application/vnd.ms-visio.drawing.macroEnabled.main+xml";
inline constexpr std::string_view Template = "application/vnd.ms-visio.template.main+xml";
inline constexpr std::string_view TemplateMacro = "application/vnd.ms-visio.template.macroEnabled.main+xml";
inline constexpr std::string_view Stencil = "application/vnd.ms-visio.stencil.main+xml";
inline constexpr std::string_view StencilMacro = "application/vnd.ms-visio.stencil.macroEnabled.main+xml";
inline constexpr std::string_view Pages = "application/vnd.ms-visio.pages+xml";
inline constexpr std::string_view Page = "application/vnd.ms-visio.page+xml";
inline constexpr std::string_view Masters = "application/vnd.ms-visio.masters+xml";
inline constexpr std::string_view Master = "application/vnd.ms-visio.master+xml";
inline constexpr std::string_view Theme = "application/vnd.openxmlformats-officedocument.theme+xml";
inline constexpr std::string_view Comments = "application/vnd.ms-visio.comments+xml";
inline constexpr std::string_view OleObject = "application/vnd.openxmlformats-officedocument.oleObject";
inline constexpr std::string_view VbaProject = "application/vnd.ms-office.vbaProject";
inline constexpr std::string_view ExtendedProperties =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr std::string_view CustomProperties =
    "application/vnd.openxmlformats-officedocument.custom-properties+xml";
} // namespace type

// Limits on what an untrusted package may make the reader hold in memory. A join of a thousand
// drawings stays far below them: real drawings inflate to megabytes, rarely to a hundred. A few
// megabytes of zip can inflate to gigabytes; such a file is refused before it is inflated.
inline constexpr std::uint64_t MaxPartSize = 512ull << 20;
inline constexpr std::uint64_t MaxPackageSize = 1ull << 30;
inline constexpr std::uint64_t MaxPartCount = 200000;
// What all drawings open in the process may hold together (the file held for copying included).
inline constexpr std::uint64_t MaxHeldSize = 3ull << 30;
// Deepest group nesting the engine walks; deeper trees are refused as damaged.
inline constexpr int MaxShapeDepth = 256;

// libdeflate level for the parts a join compresses: on drawing XML, level 5 compresses to a little
// less than zlib's level 5 did in well under its time; higher levels cost more than they save.
inline constexpr int DeflateLevel = 5;

} // namespace vsdx::format
