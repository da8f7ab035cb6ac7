#include "options/SaveOptions.h"

#include "shell/SettingsStore.h"


namespace options {

void storeOptionStates(shell::SettingsStore& settings, bool option1, bool option2)
{
    settings.write(QString::fromLatin1(Option1Key), shell::booleanText(option1));
    settings.write(QString::fromLatin1(Option2Key), shell::booleanText(option2));
}

} // namespace options
