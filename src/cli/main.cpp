// ossiline-join: the join from the command line.
#include "cli/JoinCommand.h"
#include "join/JoinLock.h"
#include "vsdx/Engine.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    vsdx::Engine engine;
    join::UserJoinLock lock;
    return cli::joinCommand(QCoreApplication::arguments().mid(1), engine, lock, out, err);
}
