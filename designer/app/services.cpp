/*
 * Supplies the real implementations behind Services: dialogs made with Qt, and a default for each
 * empty field that has one. Services::completed works on a copy and fills it field by field, so
 * what the caller set is kept. Some defaults build on earlier ones, which makes the order of the
 * steps matter. The dialogs are modal: each call blocks until the user answers, then hands the
 * keyboard back to the window it was opened over.
 */
#include "designer/app/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <chrono>
#include <random>

#include "designer/app/install_folder.h"
#include "platform/paths/paths.h"
#include "platform/settings/settings.h"

namespace zul::designer {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Once a dialog has closed, the keyboard goes back to the window it was
// opened over, to that window's central view: left to the window system, it
// may land in the window's first text field, which then takes the window's
// shortcuts (Ctrl+Z, Ctrl+S) for itself.
void returnFocus(QWidget* parent) {
    // A dialog may be opened without a parent; there is then no window to return to.
    if (!parent) return;
    QWidget* window = parent->window();
    if (!window || !window->isVisible()) return;
    window->activateWindow();
    const auto* main = qobject_cast<QMainWindow*>(window);
    // A window that is not a QMainWindow, or has no central widget, takes the focus itself.
    QWidget* view = main && main->centralWidget() ? main->centralWidget() : window;
    view->setFocus(Qt::OtherFocusReason);
}

// Calls returnFocus when it goes out of scope, however the dialog ended.
struct FocusBack {
    QWidget* parent;
    ~FocusBack() { returnFocus(parent); }
};

// encodeName gives the bytes the file system uses for the name, the reverse of the decodeName
// calls below, so a path survives the trip through Qt.
std::filesystem::path fromQt(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

class QtDialogs final : public Dialogs {
public:
    std::optional<std::filesystem::path> openFile(QWidget* parent, const std::string& title,
                                                  const std::string& nameFilters,
                                                  const std::filesystem::path& folder) override {
        const FocusBack back{parent};
        // Qt returns an empty string when the user cancels; the callers get nullopt for it.
        const QString file =
            QFileDialog::getOpenFileName(parent, q(title), QFile::decodeName(folder.c_str()), q(nameFilters));
        if (file.isEmpty()) return std::nullopt;
        return fromQt(file);
    }

    std::optional<std::filesystem::path> saveFile(QWidget* parent, const std::string& title,
                                                  const std::string& suggestedName,
                                                  const std::string& nameFilters,
                                                  const std::filesystem::path& folder) override {
        const FocusBack back{parent};
        // Without a folder the bare name is passed, and Qt chooses the directory to start in.
        const QString start = folder.empty() ? q(suggestedName)
                                             : QFile::decodeName((folder / suggestedName).c_str());
        const QString file = QFileDialog::getSaveFileName(parent, q(title), start, q(nameFilters));
        if (file.isEmpty()) return std::nullopt;
        return fromQt(file);
    }

    std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const std::string& title) override {
        const FocusBack back{parent};
        const QString folder = QFileDialog::getExistingDirectory(parent, q(title));
        if (folder.isEmpty()) return std::nullopt;
        return fromQt(folder);
    }

    void alert(QWidget* parent, const std::string& message, const std::string& info) override {
        const FocusBack back{parent};
        // Declared after `back`, so the box is destroyed first and the focus moves once it is
        // gone.
        QMessageBox box(parent);
        box.setText(q(message));
        box.setInformativeText(q(info));
        box.exec();
    }

    // Returns the index of the clicked button in `buttons`. The first is the default, and the last
    // must be the one that changes nothing, as it also stands for no choice; with an empty list
    // the result is -1.
    int ask(QWidget* parent, const std::string& message, const std::string& info,
            const std::vector<std::string>& buttons) override {
        const FocusBack back{parent};
        QMessageBox box(parent);
        box.setText(q(message));
        box.setInformativeText(q(info));
        std::vector<QPushButton*> made;
        for (const std::string& title : buttons) made.push_back(box.addButton(q(title), QMessageBox::ActionRole));
        if (!made.empty()) box.setDefaultButton(made.front());
        box.exec();
        for (std::size_t i = 0; i < made.size(); ++i)
            if (box.clickedButton() == made[i]) return static_cast<int>(i);
        return static_cast<int>(made.size()) - 1;  // closed without a choice: the last (cancelling) button
    }

    std::optional<std::string> askText(QWidget* parent, const std::string& message, const std::string& info,
                                       const std::string& text) override {
        const FocusBack back{parent};
        bool ok = false;
        const QString answer =
            QInputDialog::getText(parent, q(message), q(info), QLineEdit::Normal, q(text), &ok);
        // `ok` tells a cancelled dialog from an empty text the user accepted, which is returned as
        // an empty string.
        if (!ok) return std::nullopt;
        return answer.toStdString();
    }

    void beep() override { QApplication::beep(); }

    // A bare file name has no parent path, so the path itself is then opened.
    void reveal(const std::filesystem::path& file) override {
        // The desktop has no portable "select this file"; open its folder.
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : file;
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(folder.c_str())));
    }
};

}  // namespace

std::shared_ptr<Dialogs> standardDialogs() { return std::make_shared<QtDialogs>(); }

Services Services::completed() const {
    Services s = *this;
    // Must come before the install folder below, which is looked up in these settings.
    if (!s.settings) s.settings = &zul::Settings::standard();
    if (s.dataFolder.empty()) s.dataFolder = zul::paths::userDataFolder() / "KORVANDE";
    if (s.templateBundle.empty()) {
        const std::filesystem::path resources = zul::paths::resourcesFolder();
        // With no resources folder the template bundle stays empty, so a completed Services can
        // still lack one.
        if (!resources.empty()) s.templateBundle = resources / "Template.component";
    }
    if (s.installFolder.empty()) s.installFolder = designer::installFolder(*s.settings);
    if (s.designsFolder.empty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        std::error_code ec;
        // The error_code overload makes a failed lookup count as "not a directory" instead of
        // throwing; the home folder is then used.
        s.designsFolder = !documents.isEmpty() && std::filesystem::is_directory(fromQt(documents), ec)
                              ? fromQt(documents)
                              : zul::paths::homeFolder();
    }
    // Replaced as a pair: when either tool is set, the other stays as the caller left it, even if
    // empty.
    if (s.exportTools.sign.empty() && s.exportTools.validate.empty()) s.exportTools = standardExportTools();
    if (!s.uptime) {
        // Seconds since the clock's own arbitrary start, so differences between two readings are
        // what carries meaning.
        s.uptime = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
    if (!s.random) {
        // Held by shared_ptr so that copies of the function draw on one engine and continue one
        // sequence, instead of each repeating the same numbers.
        auto engine = std::make_shared<std::mt19937>(std::random_device{}());
        s.random = [engine](std::uint32_t n) -> std::uint32_t {
            // Without this, n - 1 would wrap round to the largest 32-bit value. The bounds of the
            // distribution are inclusive: n = 3 gives 0, 1 or 2.
            if (n == 0) return 0;
            return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(*engine);
        };
    }
    if (!s.dialogs) s.dialogs = standardDialogs();
    return s;
}

}  // namespace zul::designer
