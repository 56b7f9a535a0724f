#pragma once
// The modal dialogs and desktop services the designer asks for, as an
// interface: the application gives Qt's (standardDialogs, services.h),
// tests give their own, so no test waits on a modal dialog.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zul::designer {

// Modal dialogs and desktop services. Every call blocks until the user
// answers; an unattended run makes none that what it runs does not need.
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
    virtual std::optional<std::string> askText(QWidget* parent, const std::string& message, const std::string& info,
                                               const std::string& text) = 0;
    virtual void beep() = 0;
    // Shows the file in the desktop's file manager.
    virtual void reveal(const std::filesystem::path& file) = 0;
};

}  // namespace zul::designer
