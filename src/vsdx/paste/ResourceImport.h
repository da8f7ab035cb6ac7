#pragma once

#include "vsdx/paste/Colors.h"
#include "vsdx/drawing/FormulaRenames.h"
#include "vsdx/paste/Themes.h"

#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vsdx {

struct Clipboard;
struct ClipboardMaster;
struct ClipboardMedia;
class Drawing;
class Package;

// Brings what pasted shapes use from the document they were copied from into the target document:
// fonts, colours, themes, styles, masters and their media. Resources are added once per importer and
// reused when the target already holds an equal one.
class ResourceImporter
{
public:
    ResourceImporter(const Clipboard& clip, Drawing& drawing);

    // Fonts and document colours, which the pasted cells name by name or index.
    void importDocumentResources();
    // Renumbers the colour and theme cells at or under root into the target, bringing the theme
    // components they name (see ThemeImporter).
    void remapCells(pugi::xml_node root);
    // The target's ID of the clipboard's style sourceId, imported on first use ("0", No Style, for a
    // style the clipboard lacks or a chain that loops).
    std::string styleId(const std::string& sourceId, int depth = 0);
    // Renumbers the style attributes of every element at or under root into the target.
    void remapStyles(pugi::xml_node root);
    // The target's ID of the clipboard's master sourceId, imported or reused on first use;
    // sourceId itself when the clipboard holds no such master.
    std::string masterId(const std::string& sourceId);
    // Adds media (a picture or embedded object) as a new part; returns the part's name.
    std::string addMediaPart(const ClipboardMedia& media);

    // Document colours renumbered on the way in.
    const ColorMapping& colors() const { return m_colors; }
    // Names and UniqueIDs of masters that arrived renamed, or reused under another name.
    const NameRenames& masterRenames() const { return m_masterRenames; }

private:
    // masterId() and styleId() without what earlier pastes from the same document decided.
    // A master of the clipboard as it would arrive here: its element and part with styles and cells
    // renumbered, its pictures' identities, and the key that compares it with masters here.
    struct ArrivingMaster
    {
        pugi::xml_document element;
        pugi::xml_document part;
        std::string partText;
        std::vector<std::pair<std::string, std::string>> media;
        std::string key;
    };
    std::string importMaster(const std::string& sourceId);
    ArrivingMaster arrivingMaster(const ClipboardMaster& source);
    // The ID of a master here that is the arriving one, perhaps renamed; "" when there is none.
    std::string reusableMaster(pugi::xml_node list, const ArrivingMaster& arriving);
    std::string addMaster(pugi::xml_node list, const ClipboardMaster& source, ArrivingMaster& arriving);
    // Names an added master apart from the masters of list ("Name.N"), with a UniqueID of its own.
    void nameApart(pugi::xml_node list, pugi::xml_node incoming);
    std::string importStyle(const std::string& sourceId, int depth);
    void importFonts();
    void importColors();
    // Adds to the document's list of the same name the entries of source whose key it lacks.
    void unionEntries(pugi::xml_node source, const char* entry, const char* key);
    // What a master's key holds for a picture or object part of the target (contentIdentity()).
    std::string mediaIdentity(const std::string& part) const;
    std::string masterKey(pugi::xml_node element,
                          const std::string& part,
                          const std::vector<std::pair<std::string, std::string>>& media);

    const Clipboard& m_clip;
    Drawing& m_drawing;
    Package& m_package;
    std::map<std::string, std::string> m_styles;
    std::set<std::string> m_stylesInProgress;
    std::map<std::string, std::string> m_masters;
    ColorMapping m_colors;
    ThemeImporter m_themes;
    NameRenames m_masterRenames;
};

} // namespace vsdx
