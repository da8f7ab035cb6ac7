// "Help": the tip window about prompts that block the join.
#include "app/Form1.h"

#include "core/Trap.h"
#include "tipwindow/Form2.h"

namespace app {

void Form1::PushButton7_Click()
{
    core::Trap trap(m_environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton7_Click "));
    trap(100, [&] { tipwindow::showTipWindow(m_tipWindow, m_environment.prompts, m_environment.applicationPath); });
}

} // namespace app
