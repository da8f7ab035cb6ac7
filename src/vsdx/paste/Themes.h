#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {

class Drawing;

// How pages and shapes bind to themes, from the format documentation ([MS-VSDX] 2.2.7.4.1 "Dynamic
// Theme Components", 2.3.4.2.26 CT_ThemeScheme, 2.4.4.353 ThemeIndex, 2.4.4.58 ColorSchemeIndex and
// the ConnectorSchemeIndex, EffectSchemeIndex and FontSchemeIndex cells):
//
// - A theme part (related from the document part) holds five components, each naming itself with a
//   vt:schemeID schemeEnum number: the colour scheme (a:clrScheme), the font scheme (a:fontScheme),
//   and, in the extensions of a:themeElements, the primary scheme (vt:themeScheme), the effect scheme
//   (vt:fmtSchemeEx) and the connector scheme (vt:fmtConnectorSchemeEx). The numbers of one part may
//   differ, and two parts of one drawing may use the same number.
// - The cells ThemeIndex, ColorSchemeIndex, FontSchemeIndex, EffectSchemeIndex and ConnectorSchemeIndex
//   of page sheets, shapes, master shapes and styles each name the component of their kind with that
//   number, whatever part holds it. 0 means no theme: the formats come from the root style sheet.
//   65534 in a shape means "the value of the page's sheet". ColorSchemeIndex 65535 names a custom
//   colour scheme kept in the master whose UniqueID its USE("...") formula names (masters travel with
//   their shapes). The number of a built-in theme is the same in every drawing (33 is "Office"),
//   so numbers alone do not tell two edited copies of a theme apart.
// - A page sheet without theme cells names style 0 ("No Style"), whose theme cells are 0: the page
//   has no theme, and shapes that take the page's value (style "Theme" holds 65534) have none either.
//   Shapes that name a number themselves are themed on any page.
//
// Which of two parts that give one number to different components Visio uses is not documented;
// the engine takes the one related last (the only one libvisio reads) and never makes a joined
// drawing that is ambiguous in that way itself.

enum class ThemeComponent { Primary, Color, Font, Effect, Connector };
inline constexpr int ThemeComponentCount = 5;

// Brings the theme components that pasted cells name from the document they were copied from into
// the target drawing. A component the target holds under the same number with equal content is
// shared; a theme part the target already holds is shared under the numbers it has there; otherwise
// the source's theme part is added, its components renumbered where the target already uses their
// numbers for other content, and the pasted cells follow. A part is added only when a pasted cell
// needs it, so pages without a theme never bring one. New theme parts are related before the
// target's own, so the part related last, the only one simple readers use, stays the target's.
class ThemeImporter
{
public:
    // sourceThemes: the theme parts of the document the cells come from, in relationship order.
    ThemeImporter(const std::vector<std::string>& sourceThemes, Drawing& target);

    // Rewrites the theme cells at or under root to the numbers their components have in the target,
    // adding theme parts on first use. Throws visio::Error when a theme part is not well-formed.
    void remap(pugi::xml_node root);

private:
    struct ThemePart
    {
        std::string part; // the part name in the target ("" for a source part)
        std::string key; // the content with the component numbers left out
        std::array<long long, ThemeComponentCount> numbers; // -1 where the part lacks the component
    };

    void loadSource();
    void loadTarget();
    // The target numbers of the components of source part index, adding the part when needed.
    const std::array<long long, ThemeComponentCount>& targetNumbers(size_t index);
    std::optional<long long> mapped(ThemeComponent component, long long number);
    bool isUnambiguous(ThemeComponent component, long long number, const std::string& key) const;
    long long freshNumber(ThemeComponent component) const;
    void addPart(const std::string& bytes, const ThemePart& part);

    const std::vector<std::string>& m_sourceBytes;
    Drawing& m_target;
    bool m_loaded = false;
    std::vector<ThemePart> m_source;
    std::vector<ThemePart> m_targetParts;
    std::map<size_t, std::array<long long, ThemeComponentCount>> m_decided;
};

// The component numbers of a theme part (-1 where it lacks one) and its content with the numbers left
// out, for telling parts apart. Throws visio::Error naming where when bytes are not well-formed.
std::array<long long, ThemeComponentCount> themeNumbers(const pugi::xml_document& theme);
std::string themeKey(const pugi::xml_document& theme);

} // namespace vsdx
