/*
 * Runs one fuzz input through the engine. The bytes are written to input.vsdx in folder, opened
 * and saved as output.vsdx, and appendDrawing then appends the input to that output. readBack
 * opens the result and reads every page's name and background and every shape's name. Only
 * visio::Error becomes Refused; any other exception leaves copyEveryPage uncaught.
 */
#include "CopyEveryPage.h"

#include "AppendDrawing.h"

#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include <fstream>

namespace ossiline::fuzz {

namespace {

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Walks everything a reader of the result would: every page, its shapes and their cells.
void readBack(const std::string& path)
{
    vsdx::Engine engine;
    auto application = engine.createNew();
    visio::Pages& pages = application->documents().open(path).pages();
    for (int k = 1; k <= pages.count(); ++k) {
        visio::Page& page = pages.item(k);
        (void)page.name();
        (void)page.backPage();
        visio::Shapes& shapes = page.shapes();
        for (int s = 1; s <= shapes.count(); ++s) {
            (void)shapes.item(s).name();
        }
    }
    application->quit();
}

} // namespace

Outcome copyEveryPage(std::string_view bytes, const std::string& folder)
{
    const std::string input = folder + "/input.vsdx";
    const std::string output = folder + "/output.vsdx";
    writeFile(input, bytes);
    try {
        {
            vsdx::Engine engine;
            auto application = engine.createNew();
            application->documents().open(input).saveAs(output);
            application->quit();
        }
        ossiline::test::appendDrawing(input, output);
        readBack(output);
    } catch (const visio::Error&) {
        return Outcome::Refused;
    }
    return Outcome::Copied;
}

} // namespace ossiline::fuzz
