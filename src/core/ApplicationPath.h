#pragma once

#include <QString>

namespace core {

// The folder of the files the program expects (hand pointer, skin, pictures, samples). They lie
// beside the executable in the build folder; installed, the executable is in bin/ and they are in
// share/ossiline/ beside it. Gives executableFolder when it holds them, the installed folder when
// that holds them, and executableFolder otherwise (each file then is simply missing).
QString applicationPath(const QString& executableFolder);

} // namespace core
