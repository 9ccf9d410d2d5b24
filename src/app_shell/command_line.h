#pragma once

#include <QString>
#include <QStringList>

namespace app_shell {

// What the command line asks of the program: `yearsmith [FILE]`, or
// --help / --version, which are answered on standard output without any
// window.
struct CommandLine {
    enum class Request {
        Run,      // start, with `file` open when it is not empty
        Help,     // print `output` and end
        Version,  // print `output` and end
        Refused,  // bad usage: print `output` on standard error and end
    };
    Request request = Request::Run;
    QString file;  // made absolute against the current folder
    QString output;
};

// Reads the arguments, the program's name first. It needs no application
// object, so --help and --version work where there is no display.
CommandLine ReadCommandLine(const QStringList& arguments);

} // namespace app_shell
