#pragma once

#include "join/JoinOutcome.h"

#include <QString>

#include <vector>

namespace core {
class Trap;
}

namespace join {

class Visio1;

// The name of the joined drawing. The engine writes Open XML drawings, so the name carries that
// format's extension.
inline constexpr const char* JoinedFileName = "joined.vsdx";

// Where the joined drawing goes, as the save options (or the command line) say.
struct OutputChoice
{
    enum class Place { Folder, BesideFirstFile, File, Unset };
    Place place = Place::Unset;
    QString folder; // for Place::Folder; the output file itself for Place::File
};

// The output path for a run whose first listed file is firstFile: JoinedFileName in the chosen
// folder or beside the first file, or the file chosen; "" when no place is chosen. Not yet
// normalised.
QString outputPathFor(const OutputChoice& output, const QString& firstFile);

// The list being joined, read one item at a time: it may change while the run yields.
class JoinList
{
public:
    virtual ~JoinList() = default;
    virtual int count() const = 0;
    // The path at a 1-based position; throws when there is none.
    virtual QString text(int position) const = 0;
};

// What a run shows while it works, and how it lets the window breathe between files.
class JoinProgress
{
public:
    virtual ~JoinProgress() = default;
    // percent from 0 to 100; text such as "Processing: a.vsdx".
    virtual void showProgress(double percent, const QString& text) = 0;
    // Back to the idle state: 0 and the idle text.
    virtual void resetProgress() = 0;
    // Handles pending window events once (a repaint, another button).
    virtual void processEvents() = 0;
    // Called by the engine between small steps of its work on one file, often: a window handles its
    // pending events here when some time has passed since it last did. Does nothing by default.
    virtual void keepAlive() { }
};

// What the report box offers besides OK.
enum class ReportOffer {
    Nothing,
    PreviewJoined, // "Preview Joined Drawing", when a joined drawing was written
};

struct JoinResult
{
    bool joinedEverything = false; // every listed file was joined: the report began with "Done."
    bool outputWriteFailed = false; // the output could not be written: the run stopped, or its final write failed
    bool outputIsSource = false; // nothing was joined: the output would have replaced a listed file
    bool outputBusy = false; // nothing was joined: another join is writing the same output
    QString report; // the final message, "" when none was shown
    QString outputPath; // where the joined drawing goes, normalised; "" when no place was chosen
    OutputState output = OutputState::None;
    std::vector<FileOutcome> files; // one per item of the list as the run began, in list order
    bool previewAsked = false; // the report box's "Preview Joined Drawing" was chosen
};

// The run itself, after the checks: joins the list from the first item to the last into one
// drawing, shows progress, and shows the final report through the prompts. The first file that
// can be read becomes the output drawing; the run stops when the output cannot be written. It does
// not start when the output is one of the listed files or another join is writing it (a warning
// says which). Failed statements are reported through trap. The report ends with a line that says
// where the joined drawing was written, or that none was; with offer, the box offers to preview it.
JoinResult runJoin(Visio1& visio1,
                   const JoinList& list,
                   const OutputChoice& output,
                   JoinProgress& progress,
                   core::Trap& trap,
                   ReportOffer offer = ReportOffer::Nothing);

} // namespace join
