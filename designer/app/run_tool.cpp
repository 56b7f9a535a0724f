#include "designer/app/run_tool.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/bundle/process.h"

namespace app {

std::string runTool(const std::filesystem::path& path, const std::vector<std::string>& arguments, int* status) {
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const auto& a : arguments) args.append(QString::fromStdString(a));
    const zul::bundle::ProcessResult result = zul::bundle::runProcess(QFile::decodeName(path.c_str()), args);
    if (status) *status = result.started ? result.status : -1;
    if (!result.started) return result.startError.isEmpty() ? "launch failed" : result.startError.toStdString();

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8(result.output);
    return utf8.hasError() ? std::string() : result.output.toStdString();
}

}  // namespace app
