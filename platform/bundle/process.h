#pragma once
// Child processes with one merged channel for standard output and standard
// error, as command-line tools are run by the export.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zul::bundle {

struct ProcessResult {
    bool started = false;  // false: the program could not be started
    int status = -1;       // exit status; -1 when not started or ended by a signal
    QByteArray output;     // everything the program wrote to either channel
    QString startError;    // why it could not be started; empty when unknown
};

// Runs the program with the arguments and waits for it to end. Standard input
// is the caller's. Blocking; safe on any thread.
ProcessResult runProcess(const QString& program, const QStringList& arguments);

}  // namespace zul::bundle
