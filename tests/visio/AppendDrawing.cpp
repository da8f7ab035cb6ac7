/*
 * Copies pages and shapes between drawings through the object model, using a source application
 * and a target application made by one engine, whose clipboard carries the copy. copyPage copies
 * one page's shapes through the source's active window, and uniqueName keeps the names of copied
 * pages apart. appendDrawing runs both over every page in two passes and maps source page names to
 * the names of their copies, so background links can be rebuilt.
 */
#include "AppendDrawing.h"

#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include <map>

namespace ossiline::test {

namespace {

void copyPage(visio::Application& source, visio::Page& from, visio::Page& to)
{
    visio::Window& window = source.activeWindow();
    // Showing the page first puts the selection on it; the closing deselect keeps this page's
    // shapes out of the next page's copy.
    window.setPage(from);
    for (int k = 1; k <= from.shapes().count(); ++k) {
        window.select(from.shapes().item(k), visio::visSelect);
    }
    window.selection().copy(visio::visCopyPasteNoTranslate);
    to.paste(visio::visCopyPasteNoTranslate);
    window.deselectAll();
}

std::string uniqueName(visio::Pages& pages, std::string candidate)
{
    // Appends "+" until no page has the name, rescanning every page after each change because the
    // longer name may match an earlier page: with pages Plan and Plan+, Plan becomes Plan++.
    for (bool again = true; again;) {
        again = false;
        for (int k = 1; k <= pages.count(); ++k) {
            if (pages.item(k).name() == candidate) {
                candidate += "+";
                again = true;
            }
        }
    }
    return candidate;
}

} // namespace

// Copies every page of source into target through the object model the join drives: background
// pages first, then foreground pages linked to the copies of their own backgrounds.
void appendDrawing(const std::string& source, const std::string& target)
{
    vsdx::Engine engine;
    auto from = engine.createNew();
    auto to = engine.createNew();
    from->setAlertResponse(visio::AlertResponseNo);
    to->setAlertResponse(visio::AlertResponseYes);
    visio::Pages& sourcePages = from->documents().open(source).pages();
    visio::Document& targetDocument = to->documents().open(target);
    visio::Pages& targetPages = targetDocument.pages();
    std::map<std::string, std::string> names;
    // Pages whose background() is -1 are copied in the first pass and those with 0 in the second;
    // any other value is skipped. Backgrounds go first so their copies' names are in names before
    // a foreground page looks up its back page, and names.at throws if that page was never copied.
    for (int pass : {-1, 0}) {
        if (pass == 0) {
            targetDocument.save(); // the join saves between its passes
        }
        for (int k = 1; k <= sourcePages.count(); ++k) {
            visio::Page& page = sourcePages.item(k);
            if (page.background() != pass) {
                continue;
            }
            visio::Page& copy = targetPages.add();
            copy.setName(names[page.name()] = uniqueName(targetPages, page.name()));
            copy.setBackground(pass);
            for (int layer = 1; layer <= page.layers().count(); ++layer) {
                // Every layer of the source page is unlocked before its shapes are selected and
                // copied.
                page.layers().item(layer).cellsC(visio::visLayerLock).setFormulaU("0");
            }
            copyPage(*from, page, copy);
            if (!page.backPage().empty()) {
                copy.setBackPage(names.at(page.backPage()));
            }
        }
    }
    targetDocument.save();
    engine.emptyClipboard();
    to->quit();
    from->activeDocument().close();
    from->quit();
}

void pasteOntoFirstPage(const std::string& source,
                        const std::vector<int>& shapes,
                        const std::string& target,
                        const std::function<void(visio::Page&)>& check)
{
    vsdx::Engine engine;
    auto from = engine.createNew();
    auto to = engine.createNew();
    // shapes holds 1-based indices into the source's first page; check sees the pasted page before
    // the target is saved.
    visio::Page& page = from->documents().open(source).pages().item(1);
    visio::Document& targetDocument = to->documents().open(target);
    from->activeWindow().setPage(page);
    for (int k : shapes) {
        from->activeWindow().select(page.shapes().item(k), visio::visSelect);
    }
    from->activeWindow().selection().copy(visio::visCopyPasteNoTranslate);
    visio::Page& onto = targetDocument.pages().item(1);
    onto.paste(visio::visCopyPasteNoTranslate);
    check(onto);
    targetDocument.save();
    to->quit();
    from->quit();
}

} // namespace ossiline::test
