#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace core {
class Prompts;
}

namespace join {

class JoinList;
class OutputLock;
struct JoinResult;
struct OutputChoice;

// The first of sources that is the file at outputPath itself: the same file on the same device,
// links followed, whatever the two paths say. "" when none is (or when outputPath does not exist
// yet, so no source can be it). Never throws.
QString sourceThatIsOutput(const QStringList& sources, const QString& outputPath);
// The same over the items of a join list.
QString sourceThatIsOutput(const JoinList& list, const QString& outputPath);

// Why a run whose output would replace source does not start.
QString outputIsSourceMessage(const QString& source);

// The checks a run makes before it writes anything: the output must not be a listed file, and no
// other join may be writing it. True when the run must not start: a warning naming the file was
// shown and result says why. Otherwise lock holds the output for the run.
bool refuseOutput(const JoinList& list,
                  const OutputChoice& output,
                  core::Prompts& prompts,
                  JoinResult& result,
                  std::unique_ptr<OutputLock>& lock);

} // namespace join
