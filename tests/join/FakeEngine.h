#pragma once

// A scripted object model: drawings live in memory under their paths, every member call can be
// made to fail, and the calls that matter are logged, so the join routines can be checked step by
// step without a real engine.
#include "visio/Visio.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace fake {

using CellKey = std::tuple<int, int, int>;

// A shape's horizontal position (section 1, row 1, cell 0). page() gives shape k the formula "k"; a
// paste that does not keep coordinates puts its shapes in the middle of the window, as Visio does.
inline const CellKey PinX{1, 1, 0};
inline const std::string PastedInTheMiddle = "middle of the window";

struct ShapeData
{
    std::string label; // where the shape came from, e.g. "a/Page-1/2"
    std::map<CellKey, std::string> cells;
    std::vector<ShapeData> members; // a group's shapes, which ungrouping puts in its place
    int itemStatus = 0; // what the selection reports for it: 2 asks for an ungroup
};

struct PageData
{
    std::string name;
    int background = 0;
    std::string backPage;
    std::vector<ShapeData> shapes;
    // Formula of each layer's lock cell; while one is "1" the page's shapes refuse selection, as
    // shapes on a locked layer do.
    std::vector<std::string> layerLocks;
    std::map<CellKey, std::string> sheetCells;
};

// A drawing as stored: pages in the order they were added, the names of its masters and styles.
struct Drawing
{
    std::vector<PageData> pages;
    std::vector<std::string> masters;
    std::vector<std::string> styles;
    std::vector<std::string> repairs = {}; // what opening it says it repaired
};

// A page with shapeCount shapes labelled "<tag>/<name>/<k>" at PinX "k", printing in portrait ("1")
// on paper kind "1".
PageData page(const std::string& tag,
              const std::string& name,
              int shapeCount = 1,
              int background = 0,
              const std::string& backPage = {});

class Engine : public visio::ApplicationFactory
{
public:
    std::unique_ptr<visio::Application> createNew() override;
    std::unique_ptr<visio::Application> getActive() override;
    void emptyClipboard() override;
    // A run keeps saved drawings in held and moves them to files at its end; endRun fails as failOn
    // says ("Engine.endRun"), and then leaves files as they were.
    void beginRun(std::function<void()> keepAlive) override;
    void endRun() override;

    // The "disk".
    std::map<std::string, Drawing> files;
    // Drawings saved during the run under way.
    std::map<std::string, Drawing> held;
    bool running = false;
    // Paths whose writes fail.
    std::vector<std::string> unwritable;
    // Reasons opening gives for these paths instead of the default.
    std::map<std::string, std::string> unreadable;

    bool startable = true;
    std::optional<std::string> runningName; // an instance getActive() attaches to
    // Page::paste takes a flag from version 12 on; an earlier version refuses one.
    std::string version = "16.0";

    // Makes a member fail ("Page.setName", "Document.save" ...), for documents whose path equals
    // documentPath ("" = any), the first `times` calls (-1 = every call).
    void failOn(const std::string& member, const std::string& documentPath = {}, int times = -1);

    // Throws visio::Error("<member> failed") when a failure matches; logs the call.
    void call(const std::string& member, const std::string& documentPath, const std::string& detail = {});

    std::vector<std::string> log;
    // What the last copy took; nullopt when nothing was copied since the clipboard was emptied.
    std::optional<std::vector<ShapeData>> clipboard;
    // A paste brings the masters and styles of the copied page's drawing that the output lacks. One
    // whose name the output already has arrives under the name these give it, or not at all.
    Drawing clipboardDrawing;
    std::map<std::string, std::string> renamedOnPaste;
    int instancesAlive = 0;
    int instancesStarted = 0;
    // Called at every logged call, for tests that act in the middle of a run.
    std::function<void(const std::string&)> onCall;

    // The log entries that begin with prefix.
    std::vector<std::string> calls(const std::string& prefix) const;

    // Calls the run's keep-alive, as the engine does while it works (every paste does).
    void keepAlive();

private:
    struct Failure
    {
        std::string member;
        std::string documentPath;
        int times;
    };
    std::vector<Failure> m_failures;
    std::function<void()> m_keepAlive;
};

} // namespace fake
