// Appending the pages of one drawing to the output drawing.
#include "join/Visio1.h"

#include "join/JoinOutcome.h"
#include "join/PageNameText.h"
#include "join/UniquePageName.h"
#include "core/MousePointer.h"
#include "core/Trap.h"
#include "visio/Visio.h"

#include <QString>

#include <cmath>
#include <map>
#include <vector>

namespace join {
namespace {

const QString AppendTargetLocation = QStringLiteral("in Varnetta2021/08/31.Visio1.AppendTarget ");

// Statement numbers of the routine's steps, as its error box reports them.
enum Step : int {
    Open = 2,
    Hide = 4,
    Prepare = 5,
    BackgroundPass = 6,
    SaveAfterBackgrounds = 7,
    ForegroundPass = 8,
    FinishTarget = 9,
    FinishSource = 10,
};

// The major version of a version text such as "16.0", rounded as an integer conversion rounds.
int majorVersion(const std::string& version)
{
    bool ok = false;
    const double value = QString::fromStdString(version).trimmed().toDouble(&ok);
    if (!ok)
        throw visio::Error("the version \"" + version + "\" is not a number");
    return static_cast<int>(std::nearbyint(value));
}

// The page Pages.Add returned; the statements after a failed Add fail on its absence.
visio::Page& added(visio::Page* page)
{
    if (!page)
        throw visio::Error("no page was added to the output drawing for this page");
    return *page;
}

// Copies the shapes of one source page onto one new output page, one statement at a time, and
// remembers which output page each source background page became.
class PageCopier
{
public:
    PageCopier(core::Trap& trap, visio::Application& source, visio::Application& target)
        : m_trap(trap)
        , m_source(source)
        , m_target(target)
    {
    }

    void copyBackgroundPages()
    {
        forEachSourcePage(BackgroundPass, [this](visio::Page& page) {
            if (m_trap.condition(BackgroundPass, [&] { return page.background() != 0; }))
                copyBackgroundPage(page);
        });
        linkBackgroundChains();
    }

    void copyForegroundPages()
    {
        forEachSourcePage(ForegroundPass, [this](visio::Page& page) {
            if (m_trap.condition(ForegroundPass, [&] { return page.background() == 0; }))
                copyForegroundPage(page);
        });
    }

    // The pages added to the output, in the order they were added, as they are named now. Throws
    // what reading the pages throws.
    std::vector<AddedPage> addedPages() const
    {
        std::vector<AddedPage> pages;
        for (const auto& [source, copy] : m_added)
            pages.push_back(describePage(*copy, QString::fromStdString(source->name())));
        return pages;
    }

private:
    struct BackgroundCopy
    {
        visio::Page* source;
        visio::Page* copy;
    };

    // Shows every page of the source in turn (the window's page is set before the test).
    template <typename Visit>
    void forEachSourcePage(int line, Visit visit)
    {
        int count = 0;
        m_trap(line, [&] { count = m_source.activeDocument().pages().count(); });
        for (int index = 1; index <= count; ++index) {
            visio::Page* page = nullptr;
            if (!m_trap(line, [&] { page = &m_source.activeDocument().pages().item(index); }))
                continue;
            m_trap(line, [&] { m_source.activeWindow().setPage(*page); });
            visit(*page);
        }
    }

    void copyBackgroundPage(visio::Page& page)
    {
        const int line = BackgroundPass;
        const QString name = nameForCopy(line, page);
        visio::Page* copy = addPage(line, page);
        m_trap(line, [&] { added(copy).setName(name.toStdString()); });
        m_trap(line, [&] { m_backgroundCopies.emplace(page.name(), BackgroundCopy{&page, &added(copy)}); });
        m_trap(line, [&] { added(copy).setBackground(page.background()); });
        copyPrintCells(line, page, copy);
        selectAllShapes(line, page);
        copyShapes(line, copy);
    }

    void copyForegroundPage(visio::Page& page)
    {
        const int line = ForegroundPass;
        const QString name = nameForCopy(line, page);
        visio::Page* copy = addPage(line, page);
        int shapeCount = 0;
        m_trap(line, [&] { shapeCount = page.shapes().count(); });

        // Locked layers and locked groups refuse selection; the unlocking is an edit of the source
        // in memory only, discarded when the source closes without saving.
        int layerCount = 0;
        m_trap(line, [&] { layerCount = page.layers().count(); });
        for (int index = 1; index <= layerCount; ++index)
            m_trap(line, [&] { page.layers().item(index).cellsC(visio::visLayerLock).setFormulaU("0"); });
        m_trap(line, [&] { m_source.setAlertResponse(visio::AlertResponseOk); });
        for (int k = 1; k <= shapeCount; ++k) {
            m_trap(line, [&] { m_source.activeWindow().select(page.shapes().item(k), visio::visSelect); });
            m_trap(line, [&] {
                page.shapes()
                    .item(k)
                    .cellsSRC(visio::visSectionObject, visio::visRowGroup, visio::visGroupSelectMode)
                    .setFormulaU("2");
            });
            m_trap(line, [&] {
                page.shapes()
                    .item(k)
                    .cellsSRC(visio::visSectionObject, visio::visRowLock, visio::visLockGroup)
                    .setFormulaU("0");
            });
            if (m_trap.condition(line, [&] { return m_source.activeWindow().selection().itemStatus(k) == 2; }))
                m_trap(line, [&] { m_source.activeWindow().selection().ungroup(); });
        }
        m_trap(line, [&] { m_source.setAlertResponse(visio::AlertResponseNo); });
        for (int k = 1; k <= shapeCount; ++k)
            m_trap(line, [&] { m_source.activeWindow().select(page.shapes().item(k), visio::visSelect); });
        copyShapes(line, copy);

        // A foreground page is named after the paste, a background page before it.
        m_trap(line, [&] { added(copy).setName(name.toStdString()); });
        copyPrintCells(line, page, copy);
        m_trap(line, [&] { added(copy).setBackPage(copiedBackgroundName(page.backPage())); });
    }

    // The name the copy of page gets, by the unique-name rule against the output's pages.
    QString nameForCopy(int line, visio::Page& page)
    {
        QString name;
        m_trap(line, [&] { name = uniquePageName(xmlSafeName(QString::fromStdString(page.name())), targetPages()); });
        return name;
    }

    // A new page at the end of the output for a copy of source, or nullptr when none could be added.
    visio::Page* addPage(int line, visio::Page& source)
    {
        visio::Page* page = nullptr;
        m_trap(line, [&] { page = &targetPages().add(); });
        if (page)
            m_added.push_back({&source, page});
        return page;
    }

    // Background pages can have backgrounds of their own; each copy refers to the copy of its
    // source's background, once all of them exist.
    void linkBackgroundChains()
    {
        for (const auto& [sourceName, background] : m_backgroundCopies) {
            m_trap(BackgroundPass, [&] {
                const std::string backPage = background.source->backPage();
                if (!backPage.empty())
                    background.copy->setBackPage(copiedBackgroundName(backPage));
            });
        }
    }

    // The output name of the copy of a source background page; "" for none or one not copied.
    std::string copiedBackgroundName(const std::string& sourceBackground) const
    {
        if (sourceBackground.empty())
            return {};
        const auto found = m_backgroundCopies.find(sourceBackground);
        return found == m_backgroundCopies.end() ? std::string() : found->second.copy->name();
    }

    void copyPrintCells(int line, visio::Page& from, visio::Page* to)
    {
        for (const int cell : {visio::visPrintPropertiesPageOrientation, visio::visPrintPropertiesPaperKind}) {
            m_trap(line, [&] {
                const std::string formula =
                    from.pageSheet().cellsSRC(visio::visSectionObject, visio::visRowPrintProperties, cell).formulaU();
                added(to)
                    .pageSheet()
                    .cellsSRC(visio::visSectionObject, visio::visRowPrintProperties, cell)
                    .setFormulaU(formula);
            });
        }
    }

    void selectAllShapes(int line, visio::Page& page)
    {
        int shapeCount = 0;
        m_trap(line, [&] { shapeCount = page.shapes().count(); });
        for (int k = 1; k <= shapeCount; ++k)
            m_trap(line, [&] { m_source.activeWindow().select(page.shapes().item(k), visio::visSelect); });
    }

    // Copies the selection onto the new page and empties the selection. With nothing selected the
    // copy carries the page's settings alone, so an empty page still looks like its source.
    void copyShapes(int line, visio::Page* copy)
    {
        m_trap(line, [&] { m_source.activeWindow().selection().copy(visio::visCopyPasteNoTranslate); });
        // Keeping coordinates on paste needs version 12 or later.
        if (m_trap.condition(line, [&] { return majorVersion(m_target.version()) > 11; }))
            m_trap(line, [&] { added(copy).paste(visio::visCopyPasteNoTranslate); });
        else
            m_trap(line, [&] { added(copy).paste(); });
        m_trap(line, [&] { m_source.activeWindow().deselectAll(); });
    }

    visio::Pages& targetPages() { return m_target.activeDocument().pages(); }

    core::Trap& m_trap;
    visio::Application& m_source;
    visio::Application& m_target;
    std::map<std::string, BackgroundCopy> m_backgroundCopies;
    std::vector<std::pair<visio::Page*, visio::Page*>> m_added; // source page, its copy
};

// The names of a document's masters and styles, to tell which arrived renamed.
struct ArrivalNames
{
    std::vector<std::string> masters;
    std::vector<std::string> styles;
};

ArrivalNames arrivalNames(visio::Application& instance)
{
    const visio::Document& document = instance.activeDocument();
    return {document.masterNames(), document.styleNames()};
}

} // namespace

bool Visio1::AppendTarget(const QString& sourcePath, const QString& targetPath)
{
    core::Trap trap(m_environment.prompts, AppendTargetLocation);
    trap(1, [&] { hourglass(); });
    m_lastAdded = {};

    std::unique_ptr<visio::Application> source;
    std::unique_ptr<visio::Application> target;
    trap(Open, [&] { source = OpenVisioDocument(sourcePath, OpenFailure::Record); });
    trap(Open, [&] { target = OpenVisioDocument(targetPath, OpenFailure::Quiet); });
    if (!source || !target)
        return false;

    trap(Hide, [&] { source->setVisible(false); });
    trap(Hide, [&] { target->setVisible(false); });
    trap(Hide, [&] { source->setAlertResponse(visio::AlertResponseNo); });
    trap(Hide, [&] { target->setAlertResponse(visio::AlertResponseYes); });
    trap(Prepare, [&] {
        hourglass();
        hourglass();
    });

    ArrivalNames sourceNames;
    ArrivalNames targetNames;
    trap(Prepare, [&] {
        sourceNames = arrivalNames(*source);
        targetNames = arrivalNames(*target);
    });

    PageCopier copier(trap, *source, *target);
    // A file is joined or reported: one with a failed step of copying its pages is not called joined.
    int failedSteps = trap.failures();
    copier.copyBackgroundPages();
    failedSteps = trap.failures() - failedSteps;
    trap(SaveAfterBackgrounds, [&] { target->activeDocument().save(); });
    const int failuresBeforeForeground = trap.failures();
    copier.copyForegroundPages();
    failedSteps += trap.failures() - failuresBeforeForeground;
    const bool joinedInFull = failedSteps == 0;
    if (!joinedInFull)
        recordUnreadable(sourcePath,
                         QStringLiteral("Not every page of it was joined: ") + trap.lastFailure());

    trap(FinishTarget, [&] { hourglass(); });
    m_outputWriteFailed = !trap(FinishTarget, [&] { target->activeDocument().save(); });
    trap(FinishTarget, [&] {
        m_lastAdded.pages = copier.addedPages();
        const ArrivalNames joined = arrivalNames(*target);
        m_lastAdded.masters = renamedOnArrival(sourceNames.masters, targetNames.masters, joined.masters);
        m_lastAdded.styles = renamedOnArrival(sourceNames.styles, targetNames.styles, joined.styles);
    });
    trap(FinishTarget, [&] { hourglass(); });
    trap(FinishTarget, [&] { m_environment.engine.emptyClipboard(); });
    trap(FinishTarget, [&] { target->quit(); });

    // The source closes while its answer to alerts is No: the unlocking edits are discarded.
    trap(FinishSource, [&] { hourglass(); });
    trap(FinishSource, [&] { m_environment.engine.emptyClipboard(); });
    trap(FinishSource, [&] { source->activeDocument().close(); });
    trap(FinishSource, [&] { source->quit(); });
    trap(FinishSource, [&] { hourglass(); });
    return joinedInFull;
}

} // namespace join
