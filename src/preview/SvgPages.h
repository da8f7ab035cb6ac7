#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace preview {

// One page as libvisio draws it.
struct SvgPage
{
    QString name; // the page's name as libvisio read it
    QByteArray svg; // the whole page as one SVG document
};

// What drawPages() is told to do with each page as soon as libvisio has drawn it; false stops the
// drawing (the caller no longer wants the rest).
using PageSink = std::function<bool(SvgPage&& page)>;

// Draws every page of the drawing at path with libvisio, in libvisio's page order (the engine's:
// foreground pages in tab order, then background pages, each foreground page over its background),
// handing each to sink as it is done. Returns nullopt when every page was drawn or sink stopped it,
// otherwise the reason libvisio could not draw the drawing. Never throws.
std::optional<QString> drawPages(const QString& path, const PageSink& sink);

} // namespace preview
