/*
 * Gives each shape whose own Rounding cell differs from the rounding its line style yields a new
 * style of its own, based on that line style and holding only that Rounding cell. RoundingStyles
 * indexes the drawing's styles by id when it is built and takes the next free id from them.
 * carryShapeRounding walks each master's shapes and then records that master's line styles by
 * shape, so that page instances without a line style can use their master shape's. Derived styles
 * are cached by base style and rounding text, so shapes with equal values share one. The drawing's
 * style list grows during the walk.
 */
#include "vsdx/vsd/LineStyles.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

namespace vsdx::vsd {

namespace {

// Style chains are short; a longer one is a loop in a damaged file.
constexpr int MaxStyleDepth = 64;

// Searches only the sheet's top-level cells, not its sections, and returns the first cell with
// that name or nullptr.
const Cell* findCell(const Sheet& sheet, const std::string& name)
{
    for (const Cell& cell : sheet.cells) {
        if (cell.name == name)
            return &cell;
    }
    return nullptr;
}

// strtod reads the leading number and ignores the rest, so text that does not start with a number
// reads as 0.
double numberOf(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

class RoundingStyles
{
public:
    explicit RoundingStyles(Drawing& drawing)
        : m_drawing(drawing)
    {
        // m_byId stores indices rather than pointers, because derive appends to drawing.styles and
        // may reallocate it. m_nextId ends one above the highest id; for ids 0, 3 and 7 it is 8,
        // and with no styles it stays 0.
        for (std::size_t i = 0; i < drawing.styles.size(); ++i) {
            m_byId[drawing.styles[i].id] = i;
            if (drawing.styles[i].id >= m_nextId)
                m_nextId = drawing.styles[i].id + 1;
        }
    }

    // Masters first: an instance without a line style of its own takes its master shape's.
    void visit(std::vector<Shape>& shapes, std::optional<std::uint32_t> inheritedMaster)
    {
        for (Shape& shape : shapes) {
            // A shape naming no master takes its group's, so members of an instance look up the
            // same master.
            const std::optional<std::uint32_t> master = shape.master ? shape.master : inheritedMaster;
            carry(shape, master);
            visit(shape.children, master);
        }
    }

    void indexMaster(const Master& master)
    {
        // The lambda is held in a std::function so that it can call itself for the children.
        const std::function<void(const std::vector<Shape>&)> index = [&](const std::vector<Shape>& shapes) {
            for (const Shape& shape : shapes) {
                // Only shapes with a line style of their own are recorded, keyed by master id and
                // shape id; carry looks them up by the instance's master and masterShape.
                if (shape.lineStyle)
                    m_masterLineStyles[{master.id, shape.id}] = *shape.lineStyle;
                index(shape.children);
            }
        };
        index(master.shapes);
    }

private:
    // The rounding a line style gives, through the styles it is based on.
    double styleRounding(std::uint32_t id) const
    {
        std::optional<std::uint32_t> at = id;
        // Follows the chain of line styles for at most MaxStyleDepth steps and stops at an unknown
        // id. For example, style 5 based on style 2, with 2 holding Rounding "0.1", gives 0.1; a
        // chain with no Rounding cell gives 0.
        for (int depth = 0; at && depth < MaxStyleDepth; ++depth) {
            const auto found = m_byId.find(*at);
            if (found == m_byId.end())
                break;
            const Style& style = m_drawing.styles[found->second];
            if (const Cell* cell = findCell(style.sheet, "Rounding"))
                return numberOf(cell->value);
            at = style.lineStyle;
        }
        return 0;
    }

    void carry(Shape& shape, std::optional<std::uint32_t> master)
    {
        // Shapes without a Rounding cell of their own are left unchanged.
        const Cell* own = findCell(shape.sheet, "Rounding");
        if (!own)
            return;
        std::optional<std::uint32_t> base = shape.lineStyle;
        // A shape without a line style uses its master shape's recorded one, but only if it names
        // a master shape.
        if (!base && master && shape.masterShape) {
            if (const auto found = m_masterLineStyles.find({*master, *shape.masterShape});
                found != m_masterLineStyles.end())
                base = found->second;
        }
        // The comparison is numeric, so "0.10" against a style's "0.1" creates no style. A shape
        // with no base style is left as it is.
        if (!base || numberOf(own->value) == styleRounding(*base))
            return;
        // The cache key is the raw cell text, so equal numbers written differently get separate
        // derived styles.
        const auto key = std::make_pair(*base, own->value);
        auto found = m_derived.find(key);
        if (found == m_derived.end())
            found = m_derived.emplace(key, derive(*base, *own)).first;
        shape.lineStyle = found->second;
    }

    bool isNameTaken(const std::string& name) const
    {
        return std::any_of(m_drawing.styles.begin(), m_drawing.styles.end(), [&name](const Style& style) {
            return style.name == name;
        });
    }

    std::uint32_t derive(std::uint32_t base, const Cell& rounding)
    {
        Style style;
        style.id = m_nextId++;
        style.lineStyle = base;
        const auto found = m_byId.find(base);
        const std::string baseName = found != m_byId.end() && !m_drawing.styles[found->second].name.empty()
                                         ? m_drawing.styles[found->second].name
                                         : "Line";
        // Visio names a copy of a style by its name and a number; style names are unique.
        style.name = baseName + "." + std::to_string(style.id);
        // Example: base "Thin" and id 8 give "Thin.8"; if that name is taken, "Thin.8.2", then
        // "Thin.8.3", and so on.
        for (int n = 2; isNameTaken(style.name); ++n)
            style.name = baseName + "." + std::to_string(style.id) + "." + std::to_string(n);
        // The derived style holds just the rounding cell and takes everything else from the base
        // through its lineStyle.
        style.sheet.cells.push_back(rounding);
        m_drawing.styles.push_back(std::move(style));
        return m_drawing.styles.back().id;
    }

    Drawing& m_drawing;
    std::map<std::uint32_t, std::size_t> m_byId;
    std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> m_derived;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> m_masterLineStyles; // by master, shape
    std::uint32_t m_nextId = 0;
};

} // namespace

void carryShapeRounding(Drawing& drawing)
{
    RoundingStyles styles(drawing);
    // Each master is visited before it is indexed, so the recorded line styles already include any
    // derived ones; pages come last so they can see every master.
    for (Master& master : drawing.masters) {
        styles.visit(master.shapes, std::nullopt);
        styles.indexMaster(master);
    }
    for (Page& page : drawing.pages)
        styles.visit(page.shapes, std::nullopt);
}

} // namespace vsdx::vsd
