// The commands that fill, order and empty the file list.
#include "shell/Form1.h"

namespace shell {

void Form1::PushButton1_Click() {}
void Form1::PushButton4_Click() {}
void Form1::PushButton5_Click() {}
void Form1::PushButton6_Click() {}
void Form1::PushButton10_Click() {}
void Form1::PushButton11_Click() {}

} // namespace shell
