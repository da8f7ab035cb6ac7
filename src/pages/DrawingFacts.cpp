/*
 * Reads a drawing's pages the way a join opens it, for the preview and the command line.
 * readDrawingFacts opens the file in a fresh hidden instance and describes each page with the
 * join's own describePage, so names and background links match what a join would append. It adds
 * each page's size, parsed from the page sheet's formulas by inches. Any failure leaves an
 * unreadable result carrying the join's wording of the reason.
 */
#include "pages/DrawingFacts.h"

#include "core/Trap.h"
#include "join/JoinOutcome.h"
#include "join/Visio1.h"
#include "visio/Visio.h"

#include <QFileInfo>

#include <memory>

namespace pages {
namespace {

// A page sheet cell's value in inches: a plain number is in inches already; "297 mm" and the like
// are converted. nullopt for anything else (a formula the sheet left unevaluated).
std::optional<double> inches(const std::string& formula)
{
    const QString text = QString::fromStdString(formula).trimmed();
    bool isNumber = false;
    // A bare number is returned first, so "8.5" is 8.5 inches without a unit check.
    const double plain = text.toDouble(&isNumber);
    if (isNumber)
        return plain;
    static const std::pair<const char*, double> units[] = {
        {"in", 1.0}, {"mm", 1 / 25.4}, {"cm", 1 / 2.54}, {"pt", 1 / 72.0}, {"ft", 12.0}, {"m", 1 / 0.0254}};
    // "mm" and "cm" are tried before "m", so "297 mm" matches "mm" and gives 297 / 25.4 ≈ 11.69
    // inches; a text whose number does not parse moves on to the next unit.
    for (const auto& [unit, factor] : units) {
        if (text.endsWith(QLatin1String(unit))) {
            const double value = text.chopped(static_cast<qsizetype>(qstrlen(unit))).trimmed().toDouble(&isNumber);
            if (isNumber)
                return value * factor;
        }
    }
    return std::nullopt;
}

std::optional<PageSize> pageSize(visio::Page& page)
{
    try {
        visio::Shape& sheet = page.pageSheet();
        const auto width = inches(sheet.cellsSRC(visio::visSectionObject, visio::visRowPage, visio::visPageWidth).formulaU());
        const auto height =
            inches(sheet.cellsSRC(visio::visSectionObject, visio::visRowPage, visio::visPageHeight).formulaU());
        // A size of zero or below, or one of the two cells unparsed, counts as unknown.
        if (width && height && *width > 0 && *height > 0)
            return PageSize{*width, *height};
    } catch (const visio::Error&) {
        // An engine that does not know the page's size cells: the size stays unknown.
    }
    return std::nullopt;
}

} // namespace

DrawingFacts readDrawingFacts(visio::ApplicationFactory& engine, const QString& path)
{
    DrawingFacts facts;
    facts.path = path;
    const QFileInfo info(path);
    // A missing path or a folder leaves fileSize at -1.
    if (info.isFile())
        facts.fileSize = info.size();
    try {
        // When anything below throws, quit() is skipped and the instance is only released by its
        // unique_ptr.
        const std::unique_ptr<visio::Application> instance = engine.createNew();
        instance->setVisible(false);
        visio::Document& document = instance->documents().open(path.toStdString());
        visio::Pages& pages = document.pages();
        const int count = pages.count();
        facts.pages.reserve(static_cast<size_t>(count));
        for (int index = 1; index <= count; ++index) {
            visio::Page& page = pages.item(index);
            const join::AddedPage described = join::describePage(page, QString::fromStdString(page.name()));
            facts.pages.push_back({described.name, described.isBackground, described.backgroundPage, pageSize(page)});
        }
        // Set only after every page was described, so a throw part-way leaves the file unreadable.
        facts.isReadable = true;
        instance->quit();
    } catch (const visio::Error& error) {
        // Pages described before the failure are dropped: an unreadable drawing shows no pages.
        facts.pages.clear();
        // The full path in the engine's reason is shortened to the file name, as in the join's
        // report.
        facts.reason = join::unreadableReason(path, core::currentExceptionDescription());
        facts.reasonKind = error.kind();
    } catch (const std::exception&) {
        facts.pages.clear();
        facts.reason = join::unreadableReason(path, core::currentExceptionDescription());
        facts.reasonKind = visio::ErrorKind::Failure;
    }
    return facts;
}

QString sizeText(const PageSize& size)
{
    // Four significant digits: 11.6929 by 8.5 gives "11.69 x 8.5 in".
    return QString::number(size.width, 'g', 4) + QStringLiteral(" x ") + QString::number(size.height, 'g', 4)
           + QStringLiteral(" in");
}

} // namespace pages
