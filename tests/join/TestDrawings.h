#pragma once

// Where the tests find drawings to join: the bundled samples and the corpus of drawings by others.
#include <QStringList>

#include <string>
#include <vector>

namespace joincheck {

// The source tree: $OSSILINE_SOURCE_DIR, else the tree these tests were built from.
QString sourceRoot();
// A sample drawing of assets/Samples by file name; every sample, in name order.
QString sample(const char* name);
QStringList samples();
// A drawing of the corpus by file name.
QString corpus(const char* name);

std::vector<std::string> standardPaths(const QStringList& paths);

} // namespace joincheck
