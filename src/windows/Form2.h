/*
 * Declares the tip window and its show-or-reuse helper, which keeps the live instance in a
 * QPointer.
 */
#pragma once

#include <QPointer>
#include <QWidget>

namespace shell {
class Prompts;
}

namespace windows {

class Form2 : public QWidget
{
    Q_OBJECT
public:
    Form2(shell::Prompts& prompts, const QString& applicationPath);
};

Form2* showTipWindow(QPointer<Form2>& slot, shell::Prompts& prompts, const QString& applicationPath);

} // namespace windows
