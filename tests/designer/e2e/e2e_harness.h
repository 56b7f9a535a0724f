#pragma once
// The end-to-end harness: the built zul-designer started in a temporary home
// of its own (HOME, the XDG folders and TMPDIR inside it, the offscreen
// platform) with automation keys, and what a user would find afterwards: the
// exit status, standard error, the snapshot and the saved test autosave.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>
#include <set>
#include <vector>

#include "core/document/design_io.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/support/test_support.h"

namespace zul::test::e2e {

namespace fs = std::filesystem;
using zul::Json;
using zul::test::readFile;
using zul::test::writeFile;

constexpr int kRunLimit = 60000;      // ms for a run that ends by itself
constexpr int kExportLimit = 180000;  // ms for a run that builds and validates a bundle

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

inline bool hasLine(const std::string& text, const std::string& line) {
    const auto all = lines(text);
    return std::find(all.begin(), all.end(), line) != all.end();
}

inline int countLinesStarting(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines(text)) n += line.starts_with(prefix);
    return n;
}

struct Outcome {
    bool finished = false;  // ended by itself within the limit
    int exitCode = -1;
    std::string err;
};

// One temporary home; the designer's runs in it share its data folder.
class Home {
public:
    // `leaf`: the home is a folder of that name (any bytes) in the temporary folder.
    explicit Home(const std::string& leaf = {}) : root_(leaf.empty() ? dir_.path() : dir_.path() / leaf) {
        for (const char* sub : {"config", "data", "cache", "tmp"}) fs::create_directories(root() / sub);
        fs::create_directories(root() / "runtime");
        fs::permissions(root() / "runtime", fs::perms::owner_all);  // Qt wants it private
    }

    const fs::path& root() const { return root_; }
    fs::path data() const { return root() / "data" / "KORVANDE"; }
    fs::path plugins() const { return root() / ".lv2"; }
    // Where earlier versions installed, each bundle with a link in plugins().
    fs::path earlierPlugins() const { return root() / "Library" / "Audio" / "Plug-Ins" / "Components"; }
    fs::path file(const std::string& name) const { return root() / name; }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "ZUL_TEST_OUTPUT"}) env.remove(gone);
        const auto at = [&](const char* sub) { return QString::fromStdString((root() / sub).string()); };
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", QString::fromStdString(root().string()));
        env.insert("XDG_CONFIG_HOME", at("config"));
        env.insert("XDG_DATA_HOME", at("data"));
        env.insert("XDG_CACHE_HOME", at("cache"));
        env.insert("XDG_RUNTIME_DIR", at("runtime"));
        env.insert("TMPDIR", at("tmp"));
        return env;
    }

    void start(QProcess& process, const std::string& program, const QStringList& arguments) const {
        if (QFile::encodeName(QFile::decodeName(root().c_str())).toStdString() == root().native()) {
            process.setProcessEnvironment(environment());
            process.setWorkingDirectory(QString::fromStdString(root().string()));
            process.start(QString::fromStdString(program), arguments);
            return;
        }
        // A home Qt cannot name (a byte that is not UTF-8) reaches the program
        // through a shell, which makes it from octal escapes.
        QString escaped;
        for (const unsigned char byte : root().native()) escaped += QString::asprintf("\\%03o", byte);
        QProcessEnvironment env = environment();
        env.insert("ZUL_E2E_HOME", escaped);
        process.setProcessEnvironment(env);
        QStringList wrapped{"-c",
                            "r=$(printf \"$ZUL_E2E_HOME\"); unset ZUL_E2E_HOME; export HOME=\"$r\" "
                            "XDG_CONFIG_HOME=\"$r/config\" XDG_DATA_HOME=\"$r/data\" XDG_CACHE_HOME=\"$r/cache\" "
                            "XDG_RUNTIME_DIR=\"$r/runtime\" TMPDIR=\"$r/tmp\"; cd \"$r\" && exec \"$0\" \"$@\"",
                            QString::fromStdString(program)};
        process.start("/bin/sh", wrapped + arguments);
    }

    Outcome run(const QStringList& arguments, int limit = kRunLimit) const {
        QProcess process;
        start(process, ZUL_DESIGNER, arguments);
        process.waitForStarted();
        return outcome(process, process.waitForFinished(limit));
    }

    // What a run tells when it ended (`finished`) or was ended at its limit.
    static Outcome outcome(QProcess& process, bool finished) {
        Outcome r;
        r.finished = finished;
        if (!r.finished) {
            process.kill();
            process.waitForFinished();
        }
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.err = process.readAllStandardError().toStdString();
        return r;
    }

    // The design the run left in its autosave.
    Json saved() const {
        const std::optional<Json> d = zul::loadDesign(data() / "automation-test.zul");
        return d ? *d : Json();
    }

private:
    zul::test::TempDir dir_;
    fs::path root_;
};

inline QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* a : list) out << QString::fromUtf8(a);
    return out;
}

// Runs to the snapshot "s.png" and expects a normal end.
inline Outcome runToSnapshot(const Home& home, std::initializer_list<const char*> keys) {
    QStringList arguments = args(keys);
    arguments << "-zulSnapshot" << "s.png";
    const Outcome r = home.run(arguments);
    EXPECT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
}

// Runs, each in a home of its own, all at once with the keys as given: a run
// spends most of its time waiting (for the snapshot's delay, for the tools of
// an export), so side by side they take about the time of one. The outcomes
// in the order of `runs`.
struct SnapshotRun {
    const Home& home;
    QStringList keys;
};
inline std::vector<Outcome> runTogether(const std::vector<SnapshotRun>& runs, int limit = kRunLimit) {
    std::vector<std::unique_ptr<QProcess>> processes;
    std::set<const Home*> homes;
    for (const SnapshotRun& run : runs) {
        EXPECT_TRUE(homes.insert(&run.home).second) << "two runs at once in one home";
        processes.push_back(std::make_unique<QProcess>());
        run.home.start(*processes.back(), ZUL_DESIGNER, run.keys);
    }
    std::vector<int> finished(runs.size(), 0), started;
    for (const auto& p : processes) started.push_back(p->waitForStarted());
    // Each process is looked at in turn, so that every one's output is read
    // while the others run.
    QElapsedTimer clock;
    clock.start();
    for (bool running = true; running && clock.elapsed() < limit;) {
        running = false;
        for (std::size_t i = 0; i < processes.size(); ++i) {
            if (finished[i]) continue;
            QProcess& p = *processes[i];
            finished[i] = p.state() == QProcess::NotRunning || p.waitForFinished(20);
            running = running || !finished[i];
        }
    }
    std::vector<Outcome> out;
    for (std::size_t i = 0; i < processes.size(); ++i)
        out.push_back(Home::outcome(*processes[i], started[i] && finished[i]));
    return out;
}

// Runs to the snapshot "s.png" together (runTogether), each expected to end normally.
inline std::vector<Outcome> runToSnapshots(std::vector<SnapshotRun> runs) {
    for (SnapshotRun& run : runs) run.keys << "-zulSnapshot" << "s.png";
    const std::vector<Outcome> out = runTogether(runs);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_TRUE(out[i].finished) << runs[i].keys.join(' ').toStdString() << "\n" << out[i].err;
        EXPECT_EQ(out[i].exitCode, 0) << runs[i].keys.join(' ').toStdString() << "\n" << out[i].err;
    }
    return out;
}

// The snapshot a run to it left.
inline QImage snapshot(const Home& home) {
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(home.file("s.png").string()), "PNG"));
    return image;
}

// The snapshot: the main window's content at its layout size, kept for looking at.
inline void checkSnapshot(const fs::path& png, const std::string& keep) {
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG")) << png;
    EXPECT_EQ(image.width(), 1180);
    EXPECT_EQ(image.height(), 760);
    image.save(QString::fromStdString((zul::test::outputDir() / keep).string()), "PNG");
    // The palette column's background and the preview's, far from any control.
    EXPECT_EQ(image.pixelColor(5, 750).rgb() & 0xFFFFFF, 0x1A1B1Fu);
    EXPECT_EQ(image.pixelColor(400, 700).rgb() & 0xFFFFFF, 0x121316u);
    // The window with its panel drawn, not an empty view: many colours.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 200u);
}

}  // namespace zul::test::e2e
