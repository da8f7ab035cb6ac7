#pragma once

#include "vsdx/drawing/FormulaRenames.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vsdx {

class Drawing;
struct PackedPart;

// What pastes into one drawing remember of what they brought in, kept with the drawing for as long
// as it lives (Drawing::attachment()): later pastes from the same documents reuse the answers.
class PasteMemory
{
public:
    // Content keys of the drawing's masters by ID, kept by the paste that compares incoming masters
    // with them (master parts do not change once in the drawing).
    std::map<std::string, std::string>& masterKeys() { return m_masterKeys; }

    // What a paste decided for a master of another open document (by the document's serial and the
    // master's ID there): the master's ID here and the renames that came with it. Masters are never
    // removed or renamed here, so the answer holds for later pastes from the same document.
    struct ImportedMaster
    {
        std::string id;
        NameRenames renames;
    };
    std::map<std::pair<unsigned long long, std::string>, ImportedMaster>& importedMasters()
    {
        return m_importedMasters;
    }
    // The same for styles: their IDs here.
    std::map<std::pair<unsigned long long, std::string>, std::string>& importedStyles() { return m_importedStyles; }

    // The picture or embedded-object part of drawing with this content, "" when it has none. The same
    // picture pasted twice shares one part. The content is given as its source holds it: packed or
    // as bytes; it is never inflated to compare.
    std::string mediaPartWith(Drawing& drawing, const std::shared_ptr<const PackedPart>& packed,
                              const std::string& bytes, std::string_view contentType);
    // Notes a media part just added, for mediaPartWith().
    void rememberMedia(const std::string& part, const std::shared_ptr<const PackedPart>& packed,
                       const std::string& bytes);

private:
    std::map<std::string, std::string> m_masterKeys;
    std::map<std::pair<unsigned long long, std::string>, ImportedMaster> m_importedMasters;
    std::map<std::pair<unsigned long long, std::string>, std::string> m_importedStyles;
    std::multimap<std::string, std::string> m_mediaByIdentity; // contentIdentity() -> part, filled on first use
    bool m_mediaIndexed = false;
};

} // namespace vsdx
