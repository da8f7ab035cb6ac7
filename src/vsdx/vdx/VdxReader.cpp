#include "vsdx/vdx/VdxReader.h"

#include "vsdx/format/Format.h"
#include "vsdx/vdx/Damage.h"
#include "vsdx/vdx/DocumentParts.h"
#include "vsdx/vdx/XmlVocabulary.h"

#include <pugixml.hpp>

namespace vsdx::vdx {

namespace {

// Deepest element nesting read: the deepest group nesting the engine walks, two elements per
// level (Shapes, Shape), and the document, page and section levels around it.
constexpr int MaxElementDepth = 2 * format::MaxShapeDepth + 16;

class DepthCheck : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node&) override
    {
        m_isTooDeep = depth() > MaxElementDepth;
        return !m_isTooDeep;
    }
    bool isTooDeep() const { return m_isTooDeep; }

private:
    bool m_isTooDeep = false;
};

void checkParsed(const pugi::xml_parse_result& result, std::string_view content, const std::string& fileLabel)
{
    if (result) {
        return;
    }
    const auto offset = static_cast<size_t>(result.offset);
    // A file cut short leaves elements open: pugixml reports that at the very end of the text.
    if (offset + 1 >= content.size()
        && (result.status == pugi::status_end_element_mismatch || result.status == pugi::status_bad_end_element
            || result.status == pugi::status_bad_start_element || result.status == pugi::status_bad_attribute
            || result.status == pugi::status_bad_pcdata)) {
        damaged(fileLabel, "it ends before its elements are closed (the file is truncated)");
    }
    damaged(fileLabel,
            "it is not well-formed XML: " + std::string(result.description()) + " at byte " + std::to_string(offset));
}

} // namespace

PackageBuilder readVdx(std::string_view content, const std::string& fileLabel)
{
    if (content.empty()) {
        damaged(fileLabel, "the file is empty");
    }
    if (content.size() > format::MaxPartSize) {
        overLimit(fileLabel,
                "it is larger than the " + std::to_string(format::MaxPartSize >> 20) + " MB a drawing may hold");
    }
    pugi::xml_document document;
    // Document types are kept as a node so that they can be refused: drawings never declare one,
    // and pugixml would leave its entities unexpanded rather than refuse them.
    const pugi::xml_parse_result result = document.load_buffer(
        content.data(), content.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype);
    checkParsed(result, content, fileLabel);
    for (const pugi::xml_node child : document.children()) {
        if (child.type() == pugi::node_doctype) {
            damaged(fileLabel,
                    "it declares a document type (<!DOCTYPE>), which Visio drawings never do; its "
                    "entities are not read");
        }
    }
    DepthCheck depthCheck;
    document.traverse(depthCheck);
    if (depthCheck.isTooDeep()) {
        overLimit(fileLabel, "its elements are nested more than " + std::to_string(MaxElementDepth) + " deep");
    }
    const pugi::xml_node root = document.document_element();
    if (localName(root) != "VisioDocument" || vocabularyOf(root) != Vocabulary::Core) {
        damaged(fileLabel,
                "it is XML but not a Visio XML drawing (its root element is <" + std::string(root.name()) + ">)");
    }
    PackageBuilder package;
    writePackage(root, package, fileLabel);
    return package;
}

} // namespace vsdx::vdx
