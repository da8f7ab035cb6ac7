/*
 * Builds a Drawing from the stream tree under the trailer in two passes over its children. The
 * first pass fills the name, colour and font tables that the shared RecordContext points at. The
 * second reads styles, stencils and pages through ShapeReader, which uses those tables. Masters
 * and pages first gather their shapes as a flat list, plus an order taken from their sheet record;
 * arrange then nests members under their groups and sends contradictory structure to damaged.
 */
#include "vsdx/vsd/DrawingReader.h"

#include "vsdx/format/Format.h"
#include "vsdx/vsd/ByteView.h"
#include "vsdx/vsd/Damage.h"
#include "vsdx/vsd/ShapeReader.h"
#include "vsdx/vsd/ShapeRecords.h"
#include "vsdx/vsd/Values.h"

#include <algorithm>
#include <functional>
#include <set>

namespace vsdx::vsd {

namespace {

namespace type {
constexpr std::uint32_t Page = 0x15;
constexpr std::uint32_t Colours = 0x16;
constexpr std::uint32_t FontList = 0x18;
constexpr std::uint32_t FontIx = 0x19;
constexpr std::uint32_t Styles = 0x1a;
constexpr std::uint32_t Stencils = 0x1d;
constexpr std::uint32_t StencilPage = 0x1e;
constexpr std::uint32_t Pages = 0x27;
constexpr std::uint32_t NameList = 0x32;
constexpr std::uint32_t Name = 0x33;
constexpr std::uint32_t NameIndexPairs = 0x34;
constexpr std::uint32_t PageSheet = 0x46;
constexpr std::uint32_t StyleSheet = 0x4a;
constexpr std::uint32_t NameIndex = 0xc9;
constexpr std::uint32_t FontFace = 0xd7;
constexpr std::uint32_t FontFaces = 0xd8;
} // namespace type

// A zero-terminated string of at most maxUnits units from offset.
std::string terminatedText(std::string_view bytes, bool isWide, std::size_t maxUnits = std::string_view::npos)
{
    // Units are one byte, or two for UTF-16. The loop stops at the first all-zero unit, at
    // maxUnits, or when a whole unit no longer fits, so text without a terminator takes every
    // whole unit. Example: the wide bytes 41 00 42 00 00 00 give length 2 and a 4-byte slice, and
    // a trailing odd byte is never read.
    const std::size_t unit = isWide ? 2 : 1;
    std::size_t length = 0;
    while ((length + 1) * unit <= bytes.size() && length < maxUnits) {
        const bool isZero = isWide ? bytes[2 * length] == 0 && bytes[2 * length + 1] == 0 : bytes[length] == 0;
        if (isZero)
            break;
        ++length;
    }
    const std::string_view text = bytes.substr(0, length * unit);
    return isWide ? utf8FromUtf16(text) : utf8FromCodePage(text, 0);
}

class DocumentReader
{
public:
    // m_context keeps pointers to members of this object, and m_fileLabel refers to the caller's
    // string. The reader must therefore stay where it was built, and the label must outlive it;
    // readDrawing's temporary meets both needs.
    DocumentReader(int version, const std::string& fileLabel)
        : m_fileLabel(fileLabel)
    {
        m_drawing.version = version;
        m_context.version = version;
        m_context.colours = &m_drawing.colours;
        m_context.fonts = &m_drawing.fonts;
        m_context.names = &m_names;
    }

    Drawing read(const StreamNode& trailer)
    {
        // Names, colours and fonts first: styles, masters and pages name them.
        for (const StreamNode& node : trailer.children) {
            if (node.type == type::NameList)
                readNames(node);
            else if (node.type == type::Colours)
                readColours(node);
            else if (node.type == type::FontFaces)
                readFontFaces(node);
            else if (node.type == type::FontList)
                readFontList(node);
        }
        for (const StreamNode& node : trailer.children) {
            if (node.type == type::Styles)
                readStyles(node);
            else if (node.type == type::Stencils)
                readStencils(node);
            else if (node.type == type::Pages)
                readPages(node);
        }
        return std::move(m_drawing);
    }

private:
    bool isWide() const { return m_drawing.version >= 11; }

    // Each Name record holds its text after a 4-byte prefix and is keyed by its node index; a
    // repeated index keeps the last text read.
    void readNames(const StreamNode& list)
    {
        for (const StreamNode& node : list.children) {
            if (node.type == type::Name)
                m_names[node.index] = terminatedText(ByteView(node.body).slice(4), isWide());
        }
    }

    // Element id to name, from a name index record: either counted 13-byte entries or plain pairs.
    std::map<std::uint32_t, std::string> nameIndex(std::string_view data, bool isPairs) const
    {
        std::map<std::uint32_t, std::string> names;
        const ByteView bytes(data);
        // Name ids missing from m_names add nothing, so the element stays unnamed rather than
        // getting an empty name.
        const auto add = [&](std::uint32_t nameId, std::uint32_t elementId) {
            if (const auto found = m_names.find(nameId); found != m_names.end())
                names[elementId] = found->second;
        };
        // Pairs are 8-byte entries of name id then element id. The counted form is a u32 count
        // followed by 13-byte entries, with the name id at +0 and the element id at +8. It stops
        // at the count or at truncation: a count of 2 with only 20 bytes reads one entry.
        if (isPairs) {
            for (std::size_t at = 0; bytes.contains(at, 8); at += 8)
                add(*bytes.u32(at), *bytes.u32(at + 4));
            return names;
        }
        const std::uint32_t count = bytes.u32(0).value_or(0);
        for (std::size_t i = 0, at = 4; i < count && bytes.contains(at, 13); ++i, at += 13)
            add(*bytes.u32(at), *bytes.u32(at + 8));
        return names;
    }

    // merge leaves out keys already present, so when two index records name one element, the first
    // one read wins.
    std::map<std::uint32_t, std::string> childNames(const StreamNode& parent) const
    {
        std::map<std::uint32_t, std::string> names;
        for (const StreamNode& node : parent.children) {
            if (node.type == type::NameIndex || node.type == type::NameIndexPairs)
                names.merge(nameIndex(node.body, node.type == type::NameIndexPairs));
        }
        return names;
    }

    // The count is the u8 at offset 2, so there are at most 255 entries. Each 4-byte entry from
    // offset 4 is red, green, blue, transparency, and a cut-short body ends the loop early.
    // Colours are appended, so a colour's position in the vector is its index.
    void readColours(const StreamNode& node)
    {
        const ByteView bytes(node.body);
        const std::uint8_t count = bytes.u8(2).value_or(0);
        for (std::size_t i = 0; i < count && bytes.contains(4 + 4 * i, 4); ++i) {
            const std::size_t at = 4 + 4 * i;
            m_drawing.colours.push_back(Rgb{*bytes.u8(at), *bytes.u8(at + 1), *bytes.u8(at + 2), *bytes.u8(at + 3)});
        }
    }

    // Face names are read as UTF-16 whatever the version and are cut at 32 units; a later face
    // with the same index replaces the earlier one.
    void readFontFaces(const StreamNode& list)
    {
        for (const StreamNode& node : list.children) {
            if (node.type == type::FontFace)
                m_drawing.fonts[node.index] = terminatedText(ByteView(node.body).slice(4), true, 32);
        }
    }

    // Only top-level chunks and their direct children are visited. Each FontIx chunk sets both a
    // character set and a face name for its chunk id, so a font also met in FontFaces keeps
    // whichever name was read last.
    void readFontList(const StreamNode& list)
    {
        for (const Chunk& top : list.chunks) {
            const auto visit = [&](const Chunk& chunk) {
                if (chunk.type != type::FontIx)
                    return;
                const ByteView bytes(chunk.data);
                // Only the low 8 bits are kept. A missing or zero value falls back to the suffix
                // check, which may also shorten name.
                unsigned characterSet = bytes.u32(2).value_or(0) & 0xff;
                std::string name = terminatedText(bytes.slice(6), false);
                if (characterSet == 0)
                    characterSet = characterSetFromName(name);
                m_characterSets[chunk.id] = characterSet;
                m_drawing.fonts[chunk.id] = utf8FromCodePage(name, 0);
            };
            visit(top);
            for (const Chunk& chunk : top.children)
                visit(chunk);
        }
    }

    // Format 6 fonts may name their character set only by a suffix ("Arial CE"), which then is no
    // part of the face name.
    static unsigned characterSetFromName(std::string& name)
    {
        // Suffixes are tried in table order and the first match wins, which is why " Cyrillic"
        // precedes " Cyr". The comparison is case-sensitive, hence both " Cyr" and " CYR".
        static const std::pair<const char*, unsigned> suffixes[] = {{" CE", 0xee},
                                                                    {" Cyrillic", 0xcc},
                                                                    {" Cyr", 0xcc},
                                                                    {" CYR", 0xcc},
                                                                    {" Baltic", 0xba},
                                                                    {" Greek", 0xa1},
                                                                    {" Tur", 0xa2},
                                                                    {" TUR", 0xa2},
                                                                    {" Hebrew", 0xb1},
                                                                    {" Arabic", 0xb2},
                                                                    {" Thai", 0xde}};
        for (const auto& [suffix, characterSet] : suffixes) {
            const std::string_view tail(suffix);
            // The name must be longer than the suffix, so a name that is only " CE" stays as it
            // is. Example: "Arial CE" becomes "Arial" and returns 0xee.
            if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
                name.erase(name.size() - tail.size());
                return characterSet;
            }
        }
        // A GOST prefix sets the character set but leaves the name whole; rfind at position 0
        // tests only the start.
        if (name.rfind("GOST", 0) == 0)
            return 0xcc;
        return 0;
    }

    void readStyles(const StreamNode& node)
    {
        const ShapeReader reader(m_context, m_characterSets);
        for (const Chunk& top : node.chunks) {
            std::map<std::uint32_t, std::string> names;
            // Names come only from index records among this top chunk's own children.
            for (const Chunk& chunk : top.children) {
                if (chunk.type == type::NameIndex)
                    names.merge(nameIndex(chunk.data, false));
            }
            for (const Chunk& chunk : top.children) {
                if (chunk.type != type::StyleSheet)
                    continue;
                const ByteView bytes(chunk.data);
                Style style;
                style.id = chunk.id;
                // The line, fill and text style references sit at offsets 0x22, 0x2a and 0x32 of
                // the style sheet record.
                style.lineStyle = reference(bytes, 0x22);
                style.fillStyle = reference(bytes, 0x2a);
                style.textStyle = reference(bytes, 0x32);
                if (const auto found = names.find(chunk.id); found != names.end())
                    style.name = found->second;
                reader.readSheet(chunk, style.sheet);
                m_drawing.styles.push_back(std::move(style));
            }
        }
    }

    void readStencils(const StreamNode& node)
    {
        const auto names = childNames(node);
        for (const StreamNode& stencil : node.children) {
            if (stencil.type != type::StencilPage)
                continue;
            Master master;
            master.id = stencil.index;
            if (const auto found = names.find(stencil.index); found != names.end())
                master.name = found->second;
            const ShapeReader reader(m_context, m_characterSets);
            std::vector<Shape> shapes;
            std::vector<std::uint32_t> order;
            for (const StreamNode& part : stencil.children) {
                for (const Chunk& chunk : part.chunks) {
                    // Only a PageSheet record inside a PageSheet part gives the master's sheet and
                    // its top-level order. Shape records count only inside a shape part, and a
                    // record whose id is NoReference takes the part's index instead.
                    if (part.type == type::PageSheet && chunk.type == type::PageSheet)
                        reader.readSheet(chunk, master.sheet, &order);
                    else if (isShapeRecord(part.type) && isShapeRecord(chunk.type))
                        shapes.push_back(reader.readShape(chunk, chunk.id == NoReference ? part.index : chunk.id));
                }
            }
            master.shapes = arrange(std::move(shapes), order);
            m_drawing.masters.push_back(std::move(master));
        }
    }

    // Only Page records inside a Page stream are read. Each one gives a background link at offset
    // 8, a page sheet with its shape order, style references and shape names, and the shapes
    // themselves.
    void readPages(const StreamNode& node)
    {
        const auto names = childNames(node);
        for (const StreamNode& stream : node.children) {
            if (stream.type != type::Page)
                continue;
            Page page;
            page.id = stream.index;
            // A clear low bit in the stream's format marks a background page.
            page.isBackground = (stream.format & 1) == 0;
            if (const auto found = names.find(stream.index); found != names.end())
                page.name = found->second;
            const ShapeReader reader(m_context, m_characterSets);
            std::vector<Shape> shapes;
            std::vector<std::uint32_t> order;
            std::map<std::uint32_t, std::string> shapeNames;
            for (const Chunk& top : stream.chunks) {
                if (top.type != type::Page)
                    continue;
                page.backPage = reference(ByteView(top.data), 8);
                for (const Chunk& chunk : top.children) {
                    if (chunk.type == type::PageSheet) {
                        reader.readSheet(chunk, page.sheet, &order);
                        for (const Chunk& list : chunk.children) {
                            if (list.type == type::NameIndex)
                                shapeNames.merge(nameIndex(list.data, false));
                        }
                        const ByteView bytes(chunk.data);
                        page.fillStyle = reference(bytes, 34);
                        page.lineStyle = reference(bytes, 42);
                        page.textStyle = reference(bytes, 50);
                    } else if (isShapeRecord(chunk.type)) {
                        shapes.push_back(reader.readShape(chunk, chunk.id));
                    }
                }
            }
            // Names are applied to the flat list before arrange moves members into their groups,
            // where this loop would not reach them.
            for (Shape& shape : shapes) {
                if (const auto found = shapeNames.find(shape.id); found != shapeNames.end())
                    shape.name = found->second;
            }
            // connects runs before arrange, while shapes nested in groups are still in the flat
            // list and can count as ends.
            page.connects = connects(shapes);
            page.shapes = arrange(std::move(shapes), order);
            m_drawing.pages.push_back(std::move(page));
        }
        // A background link must name a background page; others are dropped as readers ignore them.
        std::set<std::uint32_t> backgrounds;
        for (const Page& page : m_drawing.pages) {
            if (page.isBackground)
                backgrounds.insert(page.id);
        }
        // This covers every page read so far, including those from earlier Pages nodes. Example: a
        // link from page 3 to page 8 survives only if page 8 is a background.
        for (Page& page : m_drawing.pages) {
            if (page.backPage && (!backgrounds.count(*page.backPage) || *page.backPage == page.id))
                page.backPage.reset();
        }
    }

    // The glue of the page's connectors, where both ends name shapes of the page.
    static std::vector<Connect> connects(const std::vector<Shape>& shapes)
    {
        std::set<std::uint32_t> ids;
        for (const Shape& shape : shapes)
            ids.insert(shape.id);
        std::vector<Connect> result;
        for (const Shape& shape : shapes) {
            // Each glued end gives one Connect from the connector's BeginX or EndX to the target's
            // PinX. An end glued to an unknown shape, or to the connector itself, gives none.
            if (shape.beginConnection && ids.count(*shape.beginConnection) && *shape.beginConnection != shape.id)
                result.push_back(Connect{shape.id, "BeginX", *shape.beginConnection, "PinX"});
            if (shape.endConnection && ids.count(*shape.endConnection) && *shape.endConnection != shape.id)
                result.push_back(Connect{shape.id, "EndX", *shape.endConnection, "PinX"});
        }
        return result;
    }

    // Puts member shapes into their groups, each list in the order its owner gives.
    std::vector<Shape> arrange(std::vector<Shape> shapes, const std::vector<std::uint32_t>& topOrder)
    {
        std::map<std::uint32_t, std::size_t> byId;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            // byId keeps the first index for each id, and a second shape with the same id goes to
            // damaged before any nesting starts.
            if (!byId.emplace(shapes[i].id, i).second)
                damaged(m_fileLabel, "two shapes of one page have the ID " + std::to_string(shapes[i].id));
        }
        // Each shape's parent, checked for cycles and depth before the tree is built.
        std::map<std::uint32_t, std::vector<std::size_t>> members;
        std::vector<std::size_t> roots;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const std::uint32_t parent = shapes[i].parent;
            const auto found = byId.find(parent);
            // A shape whose parent is 0, unknown or not a Group becomes a root, so a bad parent id
            // moves the shape to the top level rather than dropping it.
            if (parent == 0 || found == byId.end() || shapes[found->second].type != "Group") {
                roots.push_back(i);
                continue;
            }
            // Walks up the ancestors while they are Groups of this list, and meeting the shape's
            // own id means a cycle. Example: if group 5 has parent 3 and group 3 has parent 5,
            // then starting from shape 5, at goes to 3 and then back to 5.
            int depth = 0;
            for (std::uint32_t at = parent; at != 0;) {
                if (at == shapes[i].id)
                    damaged(m_fileLabel, "shape " + std::to_string(at) + " is a member of itself");
                // Each step up counts, so any chain deeper than format::MaxShapeDepth is rejected
                // here and build's recursion stays bounded.
                if (++depth > format::MaxShapeDepth)
                    damaged(m_fileLabel,
                            "groups are nested deeper than " + std::to_string(format::MaxShapeDepth) + " levels");
                const auto up = byId.find(at);
                if (up == byId.end() || shapes[up->second].type != "Group")
                    break;
                at = shapes[up->second].parent;
            }
            members[parent].push_back(i);
        }
        // Puts the indexes listed in order first, in the order's sequence, and then the rest in
        // their original order. Ids in order that match no index are skipped, and each index is
        // taken at most once. Example: shapes 2, 5, 9 with order 9, 2 give 9, 2, 5.
        const auto ordered = [](std::vector<std::size_t> indexes,
                                const std::vector<std::uint32_t>& order,
                                const std::vector<Shape>& all) {
            std::vector<std::size_t> result;
            for (const std::uint32_t id : order) {
                for (auto it = indexes.begin(); it != indexes.end(); ++it) {
                    if (all[*it].id == id) {
                        result.push_back(*it);
                        indexes.erase(it);
                        break;
                    }
                }
            }
            result.insert(result.end(), indexes.begin(), indexes.end());
            return result;
        };
        // Builds a shape's tree bottom-up; the depth check above bounds the recursion.
        std::vector<bool> placed(shapes.size(), false);
        // Moves the shape out of shapes before recursing into its members; placed makes sure each
        // shape is built at most once and so appears only once in the tree.
        std::function<Shape(std::size_t)> build = [&](std::size_t i) {
            placed[i] = true;
            Shape shape = std::move(shapes[i]);
            if (const auto found = members.find(shape.id); found != members.end()) {
                for (const std::size_t member : ordered(found->second, shape.childOrder, shapes)) {
                    if (!placed[member])
                        shape.children.push_back(build(member));
                }
            }
            return shape;
        };
        std::vector<Shape> result;
        // Roots follow the sheet's order, and roots it does not list come after in their flat-list
        // order.
        for (const std::size_t root : ordered(roots, topOrder, shapes)) {
            if (!placed[root])
                result.push_back(build(root));
        }
        return result;
    }

    Drawing m_drawing;
    RecordContext m_context;
    // Maps font id to character set; filled from the font list and handed to every ShapeReader in
    // the second pass.
    FontCharacterSets m_characterSets;
    std::map<std::uint32_t, std::string> m_names;
    const std::string& m_fileLabel;
};

} // namespace

Drawing readDrawing(const StreamNode& trailer, int version, const std::string& fileLabel)
{
    return DocumentReader(version, fileLabel).read(trailer);
}

} // namespace vsdx::vsd
