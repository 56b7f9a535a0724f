#include "platform/bundle/process.h"

#include <QProcess>

namespace zul::bundle {

ProcessResult runProcess(const QString& program, const QStringList& arguments) {
    ProcessResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        result.startError = process.errorString();
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    result.output = process.readAll();
    if (process.exitStatus() == QProcess::NormalExit) result.status = process.exitCode();
    return result;
}

}  // namespace zul::bundle
