#pragma once
// A designer controller on the offscreen platform with every service replaced:
// its own data folder and settings, a clock the test moves, a seeded random
// source, no audio output, and dialogs that answer from a script and count
// beeps and alerts.
#include <QApplication>
#include <QMainWindow>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "designer/app/ZULController.h"
#include "designer/app/autosave_files.h"
#include "designer/app/document_commands.h"
#include "designer/app/main_menu.h"
#include "designer/app/services.h"
#include "platform/settings/settings.h"
#include "tests/support/test_support.h"

namespace zul::test {

class ScriptedDialogs final : public designer::Dialogs {
public:
    std::deque<std::optional<std::filesystem::path>> files;  // answers to open, save and folder panels
    std::deque<int> answers;                                 // answers to ask()
    std::deque<std::optional<std::string>> texts;            // answers to askText()
    std::vector<std::string> alerts;
    std::vector<std::string> infos;  // the informative texts of alerts and questions
    std::vector<std::string> saveNames;  // the names the save panels proposed
    std::vector<std::filesystem::path> folders;  // where each open and save panel started
    std::vector<std::filesystem::path> revealed;
    int beeps = 0;

    std::optional<std::filesystem::path> openFile(QWidget*, const std::string&, const std::string&,
                                                  const std::filesystem::path& folder) override {
        folders.push_back(folder);
        return next(files);
    }
    std::optional<std::filesystem::path> saveFile(QWidget*, const std::string&, const std::string& suggested,
                                                  const std::string&, const std::filesystem::path& folder) override {
        folders.push_back(folder);
        saveNames.push_back(suggested);
        return next(files);
    }
    std::optional<std::filesystem::path> chooseFolder(QWidget*, const std::string&) override { return next(files); }
    void alert(QWidget*, const std::string& message, const std::string& info) override {
        alerts.push_back(message);
        infos.push_back(info);
    }
    int ask(QWidget*, const std::string& message, const std::string& info,
            const std::vector<std::string>& buttons) override {
        alerts.push_back(message);
        infos.push_back(info);
        if (answers.empty()) return static_cast<int>(buttons.size()) - 1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> askText(QWidget*, const std::string&, const std::string&, const std::string&) override {
        return next(texts);
    }
    void beep() override { ++beeps; }
    void reveal(const std::filesystem::path& file) override { revealed.push_back(file); }

private:
    template <class T>
    static T next(std::deque<T>& queue) {
        if (queue.empty()) return T{};
        T v = std::move(queue.front());
        queue.pop_front();
        return v;
    }
};

// Everything a controller under test uses, in one temporary home.
struct ControllerHarness {
    TempDir home;
    std::filesystem::path data = home.path() / "data" / "KORVANDE";
    Settings settings{home.path() / "settings.conf"};
    double clock = 1000.0;  // seconds; tests move it
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::uint32_t seed = 12345;

    // Command-line keys for this run (key, value pairs without the dash).
    void arguments(const std::vector<std::string>& pairs) {
        std::vector<std::string> storage{"zul-designer"};
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            storage.push_back("-" + pairs[i]);
            storage.push_back(pairs[i + 1]);
        }
        std::vector<const char*> argv;
        for (const std::string& s : storage) argv.push_back(s.c_str());
        settings.setArguments(static_cast<int>(argv.size()), argv.data());
    }

    designer::Services services() {
        designer::Services s;
        s.settings = &settings;
        s.dataFolder = data;
        s.installFolder = home.path() / "Components";
        s.designsFolder = home.path() / "Documents";
        s.uptime = [this] { return clock; };
        s.random = [this](std::uint32_t n) -> std::uint32_t {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return n ? seed % n : 0;
        };
        s.dialogs = dialogs;
        s.openAudio = false;
        return s;
    }

    std::unique_ptr<ZULController> make() { return std::make_unique<ZULController>(services()); }
};

// The flat index of a parameter of the controller's engine by its full name; -1 when none.
inline int flatIndex(const ZULController& c, const std::string& fullName) {
    const auto& params = c.engine()->params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].name == fullName) return static_cast<int>(i);
    return -1;
}

// A chain whose first entry is no slot, so raw positions run one ahead of
// usable slots: "junk", then GATE "G" (raw 1, usable 0), COMP_FET "F" (raw 2, usable 1).
inline void seedJunkFirstChain(ZULController& c) {
    c.change(
        [](Json& d) {
            d["slots"] = Json::array({"junk", {{"key", "GATE"}, {"title", "G"}}, {{"key", "COMP_FET"}, {"title", "F"}}});
        },
        designer::Refresh::Rebuild);
}

}  // namespace zul::test
