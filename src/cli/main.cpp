// ossiline-join: the join from the command line.
#include "cli/ConsoleProgress.h"
#include "cli/JoinCommand.h"
#include "join/JoinLock.h"
#include "vsdx/model/Engine.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The console width is measured on standard output when it is a terminal, and on standard
    // error otherwise.
    cli::Console console{in,
                         out,
                         err,
                         cli::isTerminal(stdout),
                         cli::isTerminal(stderr),
                         cli::terminalWidth(cli::isTerminal(stdout) ? stdout : stderr)};
    vsdx::Engine engine;
    join::UserJoinLock lock;
    // arguments() needs the QCoreApplication built above. mid(1) drops the program name, as
    // joinCommand expects. The engine and the lock live until the command returns.
    return cli::joinCommand(QCoreApplication::arguments().mid(1), engine, lock, console);
}
