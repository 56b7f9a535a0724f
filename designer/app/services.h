#pragma once
// What the designer's controller takes from the world, in one small struct
// with real defaults: settings, folders, the export tools, a monotonic clock,
// a random source and the dialogs. Tests replace them, so no test waits on a
// modal dialog, on the wall clock or on luck.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designer/app/export_component.h"
#include "designer/kit/dialogs.h"

class QWidget;

namespace zul {
class Settings;
}

namespace zul::designer {

// Qt's dialogs and the desktop's services.
std::shared_ptr<Dialogs> standardDialogs();

struct Services {
    zul::Settings* settings = nullptr;        // null: zul::Settings::standard()
    std::filesystem::path dataFolder;         // the application's folder; empty: the user's data folder + "KORVANDE"
    std::filesystem::path templateBundle;     // the template bundle; empty: resources/Template.component
    std::filesystem::path installFolder;      // where exports install; empty: the standard plug-in folder
    // Where Open and Save start until the user has chosen a folder of designs;
    // empty: the user's documents folder (home when there is none).
    std::filesystem::path designsFolder;
    ExportTools exportTools;                  // empty paths: standardExportTools()
    std::function<double()> uptime;           // monotonic seconds; empty: the steady clock
    std::function<std::uint32_t(std::uint32_t n)> random;  // uniform in 0..n-1 (0 for n 0); empty: a seeded engine
    std::shared_ptr<Dialogs> dialogs;         // null: standardDialogs()
    bool openAudio = true;                    // open the audio output (tests may leave it closed)

    // The same services with every empty field given its default.
    Services completed() const;
};

}  // namespace zul::designer
