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

class QWidget;

namespace zul {
class Settings;
}

namespace app {

// Modal dialogs and desktop services. Every call blocks until the user
// answers; none is made during an unattended run unless its Part says so.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A file to open; nameFilters as Qt writes them ("Designs (*.zul *.json)").
    // The panel starts in `folder` (empty: wherever the toolkit starts).
    virtual std::optional<std::filesystem::path> openFile(QWidget* parent, const std::string& title,
                                                          const std::string& nameFilters,
                                                          const std::filesystem::path& folder) = 0;
    // A file to save to, proposing `suggestedName` in the name field, in `folder`.
    virtual std::optional<std::filesystem::path> saveFile(QWidget* parent, const std::string& title,
                                                          const std::string& suggestedName,
                                                          const std::string& nameFilters,
                                                          const std::filesystem::path& folder) = 0;
    // A folder.
    virtual std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const std::string& title) = 0;
    // A message with an OK button.
    virtual void alert(QWidget* parent, const std::string& message, const std::string& info) = 0;
    // A message with buttons, the first the default; the index of the one pressed.
    virtual int ask(QWidget* parent, const std::string& message, const std::string& info,
                    const std::vector<std::string>& buttons) = 0;
    // A line of text, prefilled; none when cancelled.
    virtual std::optional<std::string> askText(QWidget* parent, const std::string& message,
                                               const std::string& info, const std::string& text) = 0;
    virtual void beep() = 0;
    // Shows the file in the desktop's file manager.
    virtual void reveal(const std::filesystem::path& file) = 0;
};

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

}  // namespace app
