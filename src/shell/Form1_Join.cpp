// "Start Joining".
#include "shell/Form1.h"

namespace shell {

void Form1::PushButton2_Click() {}

} // namespace shell
