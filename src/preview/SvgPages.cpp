/*
 * Turns a Visio drawing into one SVG document per page with libvisio and librevenge's SVG
 * generator, passing each page to a caller's sink as soon as the page ends. PageByPagePainter
 * stands between libvisio's parse and the generator: it forwards every drawing call unchanged,
 * each after checking whether the sink has asked to stop. On endPage() it takes the page's SVG
 * text out of the generator's string vector and hands it on; a false answer from the sink unwinds
 * the parse with Stopped. drawPages() runs the parse and turns its outcome (normal, stopped or
 * failed) into an optional reason.
 */
#include "preview/SvgPages.h"

#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>
#include <libvisio/libvisio.h>

#include <QFile>

namespace preview {
namespace {

// Thrown out of libvisio's parse when the sink wants no more pages: the parse of a large drawing
// would otherwise go on to its end for nothing.
struct Stopped
{
};

// libvisio draws all pages of a drawing into one generator, which keeps every page's SVG until the
// parse ends. This painter hands each page on as soon as it is complete, so the first thumbnails
// appear while later pages are still being drawn, and the SVG text of each page is let go of once
// it is painted.
class PageByPagePainter : public librevenge::RVNGDrawingInterface
{
public:
    // The generator is bound to m_pages here, so it writes each page it finishes into that vector.
    explicit PageByPagePainter(const PageSink& sink)
        : m_svg(m_pages, "svg")
        , m_sink(sink)
    {
    }

    void startDocument(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.startDocument(properties);
    }
    void endDocument() override
    {
        check();
        m_svg.endDocument();
    }
    void startPage(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        // The page's name comes from its draw:name property; a page without one gets an empty
        // QString.
        const librevenge::RVNGProperty* name = properties["draw:name"];
        m_name = name ? QString::fromUtf8(name->getStr().cstr()) : QString();
        m_svg.startPage(properties);
    }
    void endPage() override
    {
        check();
        // The generator finishes the page first, so m_pages holds the page's complete SVG when the
        // loop reads it.
        m_svg.endPage();
        // Every string gathered since the last clear() is passed on, each under the name
        // startPage() recorded.
        for (unsigned index = 0; index < m_pages.size(); ++index) {
            const librevenge::RVNGString& text = m_pages[index];
            // The text is copied into a QByteArray of its byte length, so the sink keeps its own
            // data after m_pages is cleared.
            if (!m_sink({m_name, QByteArray(text.cstr(), static_cast<qsizetype>(text.size()))})) {
                // Set before throwing, so that check() and isStopped() still see the stop if
                // libvisio swallows the exception.
                m_stopped = true;
                throw Stopped();
            }
        }
        // Clearing drops each page's text once it is handed on, so the vector holds no more than
        // the page now being drawn.
        m_pages.clear();
    }
    void insertText(const librevenge::RVNGString& text) override
    {
        check();
        m_svg.insertText(text);
    }

    // Each call from here on is forwarded to the generator unchanged after the same check(), so
    // the SVG of a page is whatever the generator writes for it.
    void setDocumentMetaData(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.setDocumentMetaData(properties);
    }
    void defineEmbeddedFont(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.defineEmbeddedFont(properties);
    }
    void startMasterPage(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.startMasterPage(properties);
    }
    void setStyle(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.setStyle(properties);
    }
    void startLayer(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.startLayer(properties);
    }
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.startEmbeddedGraphics(properties);
    }
    void openGroup(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openGroup(properties);
    }
    void drawRectangle(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawRectangle(properties);
    }
    void drawEllipse(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawEllipse(properties);
    }
    void drawPolygon(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawPolygon(properties);
    }
    void drawPolyline(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawPolyline(properties);
    }
    void drawPath(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawPath(properties);
    }
    void drawGraphicObject(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawGraphicObject(properties);
    }
    void drawConnector(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.drawConnector(properties);
    }
    void startTextObject(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.startTextObject(properties);
    }
    void startTableObject(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.startTableObject(properties);
    }
    void openTableRow(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openTableRow(properties);
    }
    void openTableCell(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openTableCell(properties);
    }
    void insertCoveredTableCell(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.insertCoveredTableCell(properties);
    }
    void insertField(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.insertField(properties);
    }
    void openOrderedListLevel(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openOrderedListLevel(properties);
    }
    void openUnorderedListLevel(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openUnorderedListLevel(properties);
    }
    void openListElement(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openListElement(properties);
    }
    void defineParagraphStyle(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.defineParagraphStyle(properties);
    }
    void openParagraph(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openParagraph(properties);
    }
    void defineCharacterStyle(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.defineCharacterStyle(properties);
    }
    void openSpan(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openSpan(properties);
    }
    void openLink(const librevenge::RVNGPropertyList& properties) override
    {
        check();
        m_svg.openLink(properties);
    }
    void endMasterPage() override
    {
        check();
        m_svg.endMasterPage();
    }
    void endLayer() override
    {
        check();
        m_svg.endLayer();
    }
    void endEmbeddedGraphics() override
    {
        check();
        m_svg.endEmbeddedGraphics();
    }
    void closeGroup() override
    {
        check();
        m_svg.closeGroup();
    }
    void endTextObject() override
    {
        check();
        m_svg.endTextObject();
    }
    void closeTableRow() override
    {
        check();
        m_svg.closeTableRow();
    }
    void closeTableCell() override
    {
        check();
        m_svg.closeTableCell();
    }
    void endTableObject() override
    {
        check();
        m_svg.endTableObject();
    }
    void insertTab() override
    {
        check();
        m_svg.insertTab();
    }
    void insertSpace() override
    {
        check();
        m_svg.insertSpace();
    }
    void insertLineBreak() override
    {
        check();
        m_svg.insertLineBreak();
    }
    void closeOrderedListLevel() override
    {
        check();
        m_svg.closeOrderedListLevel();
    }
    void closeUnorderedListLevel() override
    {
        check();
        m_svg.closeUnorderedListLevel();
    }
    void closeListElement() override
    {
        check();
        m_svg.closeListElement();
    }
    void closeParagraph() override
    {
        check();
        m_svg.closeParagraph();
    }
    void closeSpan() override
    {
        check();
        m_svg.closeSpan();
    }
    void closeLink() override
    {
        check();
        m_svg.closeLink();
    }

    // True once the sink has refused a page; drawPages() reads it when parse() returns without
    // throwing.
    bool isStopped() const { return m_stopped; }

private:
    // After a stop, libvisio may catch the exception and carry on calling: keep refusing.
    void check() const
    {
        if (m_stopped)
            throw Stopped();
    }

    // Declared before m_svg so it is constructed first: the constructor's initializer list gives
    // the generator a reference to it.
    librevenge::RVNGStringVector m_pages;
    librevenge::RVNGSVGDrawingGenerator m_svg;
    // A reference, so the sink must outlive the painter; in drawPages() both live for the length
    // of one call.
    const PageSink& m_sink;
    // The name of the page being drawn, set by startPage() and read by endPage().
    QString m_name;
    bool m_stopped = false;
};

} // namespace

std::optional<QString> drawPages(const QString& path, const PageSink& sink)
{
    // The path in the file system's local encoding, passed to librevenge's file stream as a C
    // string.
    const QByteArray name = QFile::encodeName(path);
    librevenge::RVNGFileStream input(name.constData());
    // A file libvisio does not recognise gets this reason without any parse.
    if (!libvisio::VisioDocument::isSupported(&input))
        return QStringLiteral("libvisio, which draws the previews, does not recognise this file as a drawing it can draw");
    PageByPagePainter painter(sink);
    bool drawn = false;
    try {
        drawn = libvisio::VisioDocument::parse(&input, &painter);
    } catch (const Stopped&) {
        return std::nullopt;
    } catch (const std::exception& error) {
        return QStringLiteral("libvisio could not draw this drawing: ") + QString::fromUtf8(error.what());
    }
    // If libvisio caught Stopped itself, parse() returns normally; this flag keeps a stop the sink
    // asked for from being reported as a failure, whatever parse() returned.
    if (painter.isStopped())
        return std::nullopt;
    // parse() returned false with no stop and no exception.
    if (!drawn)
        return QStringLiteral("libvisio could not draw this drawing: it stopped reading it part of the way");
    // Every page libvisio found was handed on; a shortfall against the engine's page count is for
    // the caller to judge.
    return std::nullopt;
}

} // namespace preview
