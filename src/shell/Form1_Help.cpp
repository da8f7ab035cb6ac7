// "Help": the tip window about prompts that block the join.
#include "shell/Form1.h"

#include "shell/Trap.h"
#include "windows/Form2.h"

namespace shell {

void Form1::PushButton7_Click()
{
    Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton7_Click "));
    trap(100, [&] { windows::showTipWindow(m_tipWindow, m_environment.prompts, m_environment.applicationPath); });
}

} // namespace shell
