#pragma once

#include <QString>

namespace join {

// The name of the joined drawing. The engine writes Open XML drawings, so the name carries that
// format's extension.
inline constexpr const char* JoinedFileName = "joined.vsdx";

// The part of path after its last separator; the whole path when it has none.
QString FileNameOfPath(const QString& path);

// The part of path up to and including its last separator; "" when it has none.
QString FolderOfPath(const QString& path);

} // namespace join
