#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The drawing read from a binary file, in the terms of the Open XML parts it becomes: sheets of
// cells, sections of rows, shapes with their text, pages and masters.
namespace vsdx::vsd {

struct Cell
{
    std::string name;
    std::string value;
    std::string unit; // "" when the value has no display unit worth keeping
};

struct Row
{
    std::string type; // geometry row type ("MoveTo"), empty for rows of other sections
    std::string name; // the N of named rows (user cells, shape data)
    std::optional<std::uint32_t> index; // IX
    std::vector<Cell> cells;
    bool isDeleted = false; // a row of the master's section that this shape's section leaves out
};

struct Section
{
    std::string name; // "Character", "Geometry", ...
    std::optional<std::uint32_t> index; // IX of indexed sections (Geometry)
    std::vector<Cell> cells; // cells of the section itself (NoFill of a geometry)
    std::vector<Row> rows;
    bool isDeleted = false; // a section of the master that this shape leaves out
};

struct Sheet
{
    std::vector<Cell> cells;
    std::vector<Section> sections;

    void set(const std::string& name, std::string value, std::string unit = {});
    Section& section(const std::string& name, std::optional<std::uint32_t> index = std::nullopt);
};

// Text as the Text element holds it: plain runs between markers of character, paragraph, tab set
// and field rows.
struct TextPiece
{
    enum class Kind { Text, Character, Paragraph, Tabs, Field };
    Kind kind = Kind::Text;
    std::uint32_t index = 0;
    std::string text; // UTF-8: the run, or a field's displayed value
};

struct Media
{
    std::string bytes;
    std::string extension; // "png", "bmp", "emf", "bin", ...
    std::string contentType;
    std::string foreignType; // "Bitmap", "EnhMetaFile", "MetaFile", "Object"
    std::string compression; // "" when the part holds a whole file of its type
    bool isObject = false;
};

// A text field as the binary format stores it: a reference to a name of its shape (text fields) or a
// number with its cell type and display format. Open XML keeps a field's displayed value in the text.
struct Field
{
    bool isText = false;
    std::int32_t nameId = -1; // text fields; -2: the master's field
    double number = 0;
    unsigned cellType = 0;
    unsigned format = 0xffff; // 0xffff: unknown
};

struct Shape
{
    std::uint32_t id = 0;
    std::string type = "Shape"; // "Shape", "Group", "Foreign", "Guide"
    std::uint32_t parent = 0;
    std::optional<std::uint32_t> master;
    std::optional<std::uint32_t> masterShape;
    std::optional<std::uint32_t> lineStyle;
    std::optional<std::uint32_t> fillStyle;
    std::optional<std::uint32_t> textStyle;
    std::string name;
    Sheet sheet;
    bool hasText = false;
    std::vector<TextPiece> text;
    std::optional<Media> media;
    bool hasFieldList = false;
    std::vector<Field> fields;
    std::vector<std::string> fieldValues; // displayed, in the order of the field markers
    std::map<std::uint32_t, std::string> names; // the shape's own names, which text fields show
    std::vector<std::uint32_t> childOrder; // ids of member shapes, as the group lists them
    std::optional<std::uint32_t> beginConnection; // the shape a connector's begin is glued to
    std::optional<std::uint32_t> endConnection;
    std::vector<Shape> children;
};

struct Connect
{
    std::uint32_t fromSheet = 0;
    std::string fromCell;
    std::uint32_t toSheet = 0;
    std::string toCell;
};

struct Page
{
    std::uint32_t id = 0;
    std::string name;
    bool isBackground = false;
    std::optional<std::uint32_t> backPage;
    Sheet sheet;
    std::optional<std::uint32_t> lineStyle;
    std::optional<std::uint32_t> fillStyle;
    std::optional<std::uint32_t> textStyle;
    std::vector<Shape> shapes;
    std::vector<Connect> connects;
};

struct Master
{
    std::uint32_t id = 0;
    std::string name;
    Sheet sheet;
    std::vector<Shape> shapes;
};

struct Style
{
    std::uint32_t id = 0;
    std::string name;
    std::optional<std::uint32_t> lineStyle;
    std::optional<std::uint32_t> fillStyle;
    std::optional<std::uint32_t> textStyle;
    Sheet sheet;
};

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0; // the file's transparency, 0 opaque
};

enum class DrawingKind { Drawing, Stencil, Template };

struct Drawing
{
    int version = 11;
    std::vector<Rgb> colours;
    std::map<std::uint32_t, std::string> fonts; // by font id, UTF-8 names
    std::vector<Style> styles;
    std::vector<Page> pages;
    std::vector<Master> masters;
};

} // namespace vsdx::vsd
