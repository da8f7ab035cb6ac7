#pragma once

#include "cli/JoinCommand.h"
#include "join/JoinLock.h"
#include "vsdx/model/Engine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

// Which of ossiline-join's streams are a terminal, and how wide it is.
struct Terminal
{
    bool out = false;
    bool err = false;
    int width = 80;
};

// ossiline-join on the built-in engine in a temporary folder, its streams held in strings.
class CommandFixture : public testing::Test
{
protected:
    int joinCommand(const QStringList& arguments, Terminal terminal = {})
    {
        QTextStream inStream(&in, QIODevice::ReadOnly);
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        cli::Console console{inStream, outStream, errStream, terminal.out, terminal.err, terminal.width};
        return cli::joinCommand(arguments, engine, lock, console);
    }

    QString file(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    vsdx::Engine engine;
    join::UserJoinLock lock{QDir(folder.path()).filePath(QStringLiteral("join.lock"))};
    QString in; // standard input
    QString out;
    QString err;
};
