#pragma once

#include "join/JoinLock.h"
#include "app/Form1.h"
#include "core/SettingsStore.h"
#include "visio/Application.h"
#include "support/ScriptedPrompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace filelist {
class ListView;
}

// A main window offscreen with scripted prompts, the settings store of this test process and an
// empty program folder of its own.
class Form1Fixture : public testing::Test
{
protected:
    Form1Fixture();

    // Builds the window; call after arranging the store and the program folder.
    app::Form1& form();
    app::Form1& loadedForm();

    // The window's control of that object name, as a test reaches it; throws (failing the test) when
    // the window has no such control of that type.
    template <typename Control>
    Control& control(const char* objectName)
    {
        auto* found = form().findChild<Control*>(QString::fromLatin1(objectName));
        if (!found)
            throw std::logic_error(std::string("the window has no control named ") + objectName + " of that type");
        return *found;
    }
    filelist::ListView& listView();
    // A left click in the middle of the control of that object name, as the user's mouse gives it.
    void click(const char* objectName);

    QString programFile(const QString& relativePath) const;
    void writeProgramFile(const QString& relativePath, const QByteArray& contents);
    void copyAsset(const QString& relativePath);

    QTemporaryDir programFolder;
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<core::SettingsStore> settings;
    QString desktop = QStringLiteral("/home/tester/Desktop/");
    std::function<QString()> desktopFolder;
    // The built-in engine unless a test sets another before the window is built.
    std::unique_ptr<visio::ApplicationFactory> engine;
    join::UserJoinLock joinLock;

private:
    std::unique_ptr<app::Form1> m_form;
};
