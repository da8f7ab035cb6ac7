#pragma once

#include <QString>

namespace core {

inline constexpr const char* ProductName = "Ossiline";

// The title shown in the task list and on message boxes that name none: the product name cut before
// its last blank until it is at most 40 characters. A name without a blank is its own title.
QString applicationTitleFor(const QString& productName);

} // namespace core
