/*
 * Supplies two implementations of Dialogs through two factory functions. One wraps another
 * Dialogs, prints the text of alerts, questions and text prompts, then forwards the call and hands
 * back the inner answer. The other has nothing behind it: it declines prompts by itself and
 * reports them through a callback. They can be stacked: with the second inside the first, a
 * question leaves both its full text and the answer taken in the log.
 */
#include "designer/app/echo_dialogs.h"

#include <cstdio>

namespace zul::designer {
namespace {

// The message is passed through %s, so a percent sign in it prints as it is. An empty info adds no
// blank line.
void echo(const std::string& message, const std::string& info) {
    std::fprintf(stderr, "ALERT: %s\n", message.c_str());
    if (!info.empty()) std::fprintf(stderr, "%s\n", info.c_str());
}

class EchoDialogs final : public Dialogs {
public:
    // The methods call inner_ without a check, so it must not be null; the shared pointer keeps it
    // alive as long as this wrapper.
    explicit EchoDialogs(std::shared_ptr<Dialogs> inner) : inner_(std::move(inner)) {}

    std::optional<std::filesystem::path> openFile(QWidget* parent, const std::string& title,
                                                  const std::string& nameFilters,
                                                  const std::filesystem::path& folder) override {
        return inner_->openFile(parent, title, nameFilters, folder);
    }
    std::optional<std::filesystem::path> saveFile(QWidget* parent, const std::string& title,
                                                  const std::string& suggestedName, const std::string& nameFilters,
                                                  const std::filesystem::path& folder) override {
        return inner_->saveFile(parent, title, suggestedName, nameFilters, folder);
    }
    std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const std::string& title) override {
        return inner_->chooseFolder(parent, title);
    }
    void alert(QWidget* parent, const std::string& message, const std::string& info) override {
        echo(message, info);
        inner_->alert(parent, message, info);
    }
    int ask(QWidget* parent, const std::string& message, const std::string& info,
            const std::vector<std::string>& buttons) override {
        // Printed first, so the text is in the log even while the inner dialog still waits for an
        // answer.
        echo(message, info);
        return inner_->ask(parent, message, info, buttons);
    }
    std::optional<std::string> askText(QWidget* parent, const std::string& message, const std::string& info,
                                       const std::string& text) override {
        echo(message, info);
        return inner_->askText(parent, message, info, text);
    }
    void beep() override { inner_->beep(); }
    void reveal(const std::filesystem::path& file) override { inner_->reveal(file); }

private:
    std::shared_ptr<Dialogs> inner_;
};

class UnattendedDialogs final : public Dialogs {
public:
    explicit UnattendedDialogs(std::function<void()> unanswered) : unanswered_(std::move(unanswered)) {}

    std::optional<std::filesystem::path> openFile(QWidget*, const std::string& title, const std::string&,
                                                  const std::filesystem::path&) override {
        return none(title);
    }
    std::optional<std::filesystem::path> saveFile(QWidget*, const std::string& title, const std::string&,
                                                  const std::string&, const std::filesystem::path&) override {
        return none(title);
    }
    std::optional<std::filesystem::path> chooseFolder(QWidget*, const std::string& title) override {
        return none(title);
    }
    void alert(QWidget*, const std::string&, const std::string&) override {}
    int ask(QWidget*, const std::string& message, const std::string&,
            const std::vector<std::string>& buttons) override {
        // For the buttons Save, Don't Save, Cancel this names “Cancel” and the method returns 2.
        // An empty list gives “nothing” and -1: the size is cast to int before 1 is taken off, so
        // it cannot wrap around.
        const std::string taken = buttons.empty() ? std::string("nothing") : "\u201C" + buttons.back() + "\u201D";
        std::fprintf(stderr, "KORVANDE: nobody can answer \u201C%s\u201D in an unattended run; taking %s\n",
                     message.c_str(), taken.c_str());
        if (unanswered_) unanswered_();
        return static_cast<int>(buttons.size()) - 1;
    }
    std::optional<std::string> askText(QWidget*, const std::string& message, const std::string&,
                                       const std::string&) override {
        none(message);
        return std::nullopt;
    }
    void beep() override {}
    void reveal(const std::filesystem::path&) override {}

private:
    // std::nullopt_t converts to an optional of any type, so the panels can return this directly.
    // The line is written before the callback runs, so it is out even if the callback ends the
    // run.
    std::nullopt_t none(const std::string& what) {
        std::fprintf(stderr, "KORVANDE: nobody can answer \u201C%s\u201D in an unattended run; cancelled\n",
                     what.c_str());
        if (unanswered_) unanswered_();
        return std::nullopt;
    }

    // May be empty, hence the test before each call. It runs once per declined prompt, so it can
    // be called several times in one run.
    std::function<void()> unanswered_;
};

}  // namespace

std::shared_ptr<Dialogs> unattendedDialogs(std::function<void()> unanswered) {
    return std::make_shared<UnattendedDialogs>(std::move(unanswered));
}

std::shared_ptr<Dialogs> echoedDialogs(std::shared_ptr<Dialogs> inner) {
    return std::make_shared<EchoDialogs>(std::move(inner));
}

}  // namespace zul::designer
