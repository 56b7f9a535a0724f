// Exports of the template bundle the project builds: the installed plug-in,
// its validation with the render step, and the effect its executable makes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "designer/app/export_component.h"
#include "designer/app/export_turtle.h"
#include "designer/template/lv2_uri.h"
#include "designer/template/zul_effect.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/bundle/process.h"
#include "platform/bundle/registry.h"
#include "platform/bundle/signature.h"
#include "tests/designer/app/log_lines.h"
#include "tests/support/test_support.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;
using test::logLines;
using zul::Json;

// The tests export designs through exportComponent() into a temporary folder and look at the
// result from three sides: the files in the bundle, the verdict of the zul-validate process, and
// the executable loaded into the test itself. A loaded effect is driven through its C interface in
// a fixed order: create, prepare, process, destroy, with the library kept open until the end. This
// placeholder stands in the template's executable wherever a tag unique to one export belongs;
// both are 16 characters long, so it can be replaced in place.
constexpr const char* kPlaceholder = "QQZULUIDQQ000000";
const fs::path kTemplate = ZUL_TEMPLATE_BUNDLE;

// Holds for the template and for exports alike, since an export keeps the executable's name and
// place.
fs::path executableOf(const fs::path& bundle) {
    return bundle / "Contents" / "MacOS" / "ZUL";
}

// Every entry below a folder with its size (0 for folders): what a run may not change.
std::map<std::string, std::uintmax_t> treeOf(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> tree;
    std::error_code ec;
    // Errors go into ec, so an unreadable folder ends the walk instead of throwing, and a missing
    // one gives an empty map.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        tree[it->path().string()] = it->is_regular_file(ec) ? it->file_size(ec) : 0;
    }
    return tree;
}

// The validator finds the plug-in by its codes, not by a path, so the design must have been
// installed and must carry the manufacturer "Kvnd" that is fixed here.
zul::bundle::ProcessResult validate(const std::string& subtype) {
    return zul::bundle::runProcess(ZUL_TOOLS_DIR "/zul-validate",
                                   {"-v", "aufx", QString::fromStdString(subtype), "Kvnd"});
}

// An exported executable loaded into this process, closed again at the end.
class LoadedPlugin {
public:
    // RTLD_NOW resolves every function at load time, so a missing one fails here and not in the
    // middle of a render. RTLD_LOCAL keeps the symbols of one plug-in from being used by another
    // loaded beside it. If loading or the lookup of the factory fails, api stays null for the test
    // to check.
    explicit LoadedPlugin(const fs::path& bundle)
        : handle(dlopen(executableOf(bundle).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        const auto factory = handle ? reinterpret_cast<ZULFactoryFunction>(dlsym(handle, "ZULFactory")) : nullptr;
        api = factory ? factory() : nullptr;
    }
    // The interface and the code behind it live in the library, so effects have to be destroyed
    // before this runs.
    ~LoadedPlugin() {
        if (handle) dlclose(handle);
    }
    // A copy would close the same handle a second time.
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    void* const handle;
    const ZULEffectInterface* api = nullptr;
};

// RMS of the last half of a 440 Hz sine at -12 dBFS of `frames`, rendered
// through the effect in blocks of `block`, channel by channel.
std::vector<double> renderedRms(const ZULEffectInterface& api, ZULEffect* fx, unsigned channels, unsigned frames,
                                unsigned block) {
    std::vector<std::vector<float>> in(channels, std::vector<float>(frames));
    std::vector<std::vector<float>> out(channels, std::vector<float>(frames, 0.0f));
    for (unsigned i = 0; i < frames; ++i) {
        // The tone is laid out for 48 kHz whatever rate the effect was prepared with. An amplitude
        // of 0.25 is -12.04 dBFS.
        const float x = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0));
        for (auto& c : in) c[i] = x;
    }
    // The last block may be shorter: 9600 frames in blocks of 256 make 37 full ones and one of
    // 128. The pointer lists are built anew for each block because they point at its first sample.
    for (unsigned at = 0; at < frames; at += block) {
        std::vector<const float*> ins;
        std::vector<float*> outs;
        for (unsigned c = 0; c < channels; ++c) {
            ins.push_back(in[c].data() + at);
            outs.push_back(out[c].data() + at);
        }
        api.process(fx, ins.data(), outs.data(), std::min(block, frames - at));
    }
    std::vector<double> rms;
    for (const auto& c : out) {
        double sum = 0.0;
        // The first half is left out so that the effect's start does not colour the result. Of
        // 9600 frames 4800 remain, 0.1 s or 44 whole periods at 440 Hz, so an unchanged tone
        // measures 0.25 / sqrt(2) = 0.1768.
        for (unsigned i = frames / 2; i < frames; ++i) sum += double{c[i]} * c[i];
        rms.push_back(std::sqrt(sum / (frames - frames / 2)));
    }
    return rms;
}

class TemplateExport : public ::testing::Test {
protected:
    // The name becomes the bundle's file name and the subtype its code, so tests that export
    // several designs side by side give each its own pair.
    static Json design(const char* name = "Vox Box", const char* subtype = "Qk7m") {
        return {{"name", name},
                {"brand", "KORVANDE"},
                {"manufacturer", "Kvnd"},
                {"subtype", subtype},
                {"version", "1.2.3"},
                {"slots", Json::array({{{"key", "COMP_FET"}}, {{"key", "EQ_PROGRAM"}}, {{"key", "REV_HALL"}}})}};
    }

    // Exports into this test's own dest folder; install decides whether the plug-in is also
    // installed, which validate() relies on.
    ExportResult run(const Json& d, bool install) {
        return exportComponent(d, kTemplate, dest, install, std::nullopt, tools);
    }

    // Exports the design (not installed) and renders the tone of renderedRms
    // through its effect: stereo, 48 kHz, blocks of 256. Empty when any step fails.
    std::vector<double> exportedRms(const Json& d) {
        if (!run(d, false).ok) return {};
        // Declared before the effect is made and closed on return, after destroy() has run.
        const LoadedPlugin plugin(dest / (d.value("name", "") + ".lv2"));
        ZULEffect* fx = plugin.api ? plugin.api->create() : nullptr;
        if (!fx) return {};
        std::vector<double> rms;
        // prepare() answers 1 on success. After a refusal rms stays empty, but the effect is still
        // destroyed below.
        if (plugin.api->prepare(fx, 48000.0, 256, 2) == 1) rms = renderedRms(*plugin.api, fx, 2, 9600, 256);
        plugin.api->destroy(fx);
        return rms;
    }

    zul::test::TempDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    fs::path dest = dir.path() / "Components";
    ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
};

TEST_F(TemplateExport, TheBuiltTemplateIsACompleteBundle) {
    const auto info = zul::bundle::bundleInfo(kTemplate);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(zul::plist::text(*info, "CFBundleExecutable"), "ZUL");
    EXPECT_TRUE(fs::is_directory(kTemplate / "Contents" / "Resources"));
    const auto binary = zul::bundle::readWholeFile(executableOf(kTemplate));
    ASSERT_TRUE(binary.has_value());
    // The placeholder is part of the panel class name, which is how each export ends up with a
    // class name of its own.
    EXPECT_TRUE(binary->contains(QByteArray("ZULPanelView_") + kPlaceholder));

    // One symbol is exported; the engine inside is not visible to a host.
    const LoadedPlugin plugin(kTemplate);
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    ASSERT_NE(plugin.api, nullptr);
    EXPECT_EQ(plugin.api->version, ZUL_EFFECT_INTERFACE_VERSION);
    EXPECT_STREQ(plugin.api->panelClass, "ZULPanelView_QQZULUIDQQ000000");
    // The mangled name of a C++ function, zul::makeModule taking a string view. The library is
    // known to be loaded at this point, so a null result means that the name is not exported.
    EXPECT_EQ(dlsym(plugin.handle, "_ZN3zul10makeModuleESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
    EXPECT_EQ(plugin.api->create(), nullptr);  // the template carries no design
}

TEST_F(TemplateExport, InstallMeetsEveryPromise) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const auto homeBefore = treeOf(home);
    // The run's temporary and cache folders lie side by side in one scratch folder (main.cpp).
    const fs::path temporary = fs::temp_directory_path();
    // Checked before the export, so that an install cannot go ahead with a registry file outside
    // the scratch folder.
    ASSERT_TRUE(zul::bundle::componentRegistryFile().string().starts_with(temporary.parent_path().string()));
    const auto workFolders = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(temporary)) {
            if (entry.path().filename().string().starts_with("plugbuild-")) found.push_back(entry.path());
        }
        // A directory is listed in no particular order; sorting makes the lists from before and
        // after comparable.
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto workFoldersBefore = workFolders();  // failed exports of other tests keep theirs

    const ExportResult result = run(design(), true);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.validated) << result.message;
    const fs::path bundle = dest / "Vox Box.lv2";
    ASSERT_EQ(result.bundleURL, bundle);

    // A bundle that cannot be read gives an empty map, so the comparison of keys fails with a
    // message instead of a crash.
    const QVariantMap info = zul::bundle::bundleInfo(bundle).value_or(QVariantMap{});
    // QVariantMap returns its keys sorted, hence the alphabetical list. The comparison is exact:
    // an additional key fails just as a missing one does.
    EXPECT_EQ(info.keys(),
              (QStringList{"AudioComponents", "CFBundleDevelopmentRegion", "CFBundleExecutable", "CFBundleIdentifier",
                           "CFBundleInfoDictionaryVersion", "CFBundleName", "CFBundlePackageType",
                           "CFBundleShortVersionString", "CFBundleVersion", "LSMinimumSystemVersion"}));
    const QVariantList components = info.value("AudioComponents").toList();
    ASSERT_EQ(components.size(), 1);
    const QVariantMap component = components.front().toMap();
    EXPECT_EQ(component.keys(), (QStringList{"description", "factoryFunction", "manufacturer", "name", "sandboxSafe",
                                             "subtype", "tags", "type", "version"}));
    // Version 1.2.3 is packed with one byte for each part: 1 * 65536 + 2 * 256 + 3 = 66051.
    EXPECT_EQ(zul::plist::integer(component, "version"), 0x010203);

    // Every placeholder carries one tag; no other byte of the template changed.
    const QByteArray before = *zul::bundle::readWholeFile(executableOf(kTemplate));
    const QByteArray after = zul::bundle::readWholeFile(executableOf(bundle)).value_or(QByteArray());
    ASSERT_EQ(after.size(), before.size());
    // The tag is random, so it is read from the exported file at the offset where the template has
    // its first placeholder.
    const QByteArray tag = after.mid(before.indexOf(kPlaceholder), 16);
    EXPECT_TRUE(QRegularExpression("^U[A-Za-z0-9]{15}$").match(QString::fromLatin1(tag)).hasMatch()) << tag.data();
    // Replacing every placeholder in a copy of the template with that one tag must give the
    // exported file byte for byte. A second tag, a place left out or any other changed byte would
    // break the equality.
    EXPECT_EQ(after, QByteArray(before).replace(kPlaceholder, tag));
    EXPECT_FALSE(after.contains(kPlaceholder));

    const auto stored = zul::readDesignFile(bundle / "Contents" / "Resources" / "design.json");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["subtype"], "Qk7m");
    EXPECT_EQ((*stored)["manufacturer"], "Kvnd");
    EXPECT_EQ((*stored)["version"], "1.2.3");
    EXPECT_TRUE(zul::bundle::signatureProblems(bundle).empty());

    // The whole log is compared, order included. The port count is the fixed ports plus one for
    // each parameter of the design, and the number of places is counted in the template, so
    // neither needs adjusting when the modules or the build change.
    EXPECT_EQ(
        logLines(result.message),
        (std::vector<std::string>{"• Building Vox Box.lv2 (KORVANDE / Kvnd Qk7m)",
                                  "• Ports: " + std::to_string(zul::plugin::kFirstParamPort + lv2Description(design()).params.size()),
                                  "• LV2 plug-in urn:zul:Kvnd:Qk7m: " +
                                      std::to_string(zul::plugin::kFirstParamPort + lv2Description(design()).params.size()) + " ports, 1 presets",
                                  "• Unique panel classes: " + tag.toStdString() + " (" +
                                      std::to_string(before.count(kPlaceholder)) + " places)",
                                  "• Checksums written (SHA-256 of every file)", "• Saved: " + bundle.string(), "• Validation (zul-validate): PASS ✓"}));

    // The validator loaded the executable and rendered through it.
    const auto passed = validate("Qk7m");
    EXPECT_EQ(passed.status, 0);
    // The line break is part of each text, so a line that goes on with further details after the
    // word does not match.
    for (const char* line : {"PASS  property list\n", "PASS  signature\n", "PASS  executable\n", "PASS  design\n",
                             "PASS  render\n", "VALIDATION SUCCEEDED\n"}) {
        EXPECT_TRUE(passed.output.contains(line)) << line << passed.output.toStdString();
    }

    // Nothing is left behind: no work folder, nothing new in the home folder.
    EXPECT_EQ(workFolders(), workFoldersBefore);
    // Compared with the snapshot taken before the export, so it covers both the export and the
    // validator's run.
    EXPECT_EQ(treeOf(home), homeBefore);
}

TEST_F(TemplateExport, TamperingWithAnInstalledFileFailsValidation) {
    ASSERT_TRUE(run(design(), true).validated);
    const fs::path bundle = dest / "Vox Box.lv2";
    for (const fs::path& file : {executableOf(bundle), bundle / "Contents" / "Resources" / "design.json"}) {
        const QByteArray original = *zul::bundle::readWholeFile(file);
        QByteArray changed = original;
        // Flips a single bit of the middle byte. The file keeps its size, so the change has to be
        // found through the content.
        changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x20);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, changed));
        const auto failed = validate("Qk7m");
        EXPECT_EQ(failed.status, 1) << file;
        EXPECT_FALSE(failed.output.contains("VALIDATION SUCCEEDED"));
        EXPECT_TRUE(failed.output.contains("FAIL  signature: modified: ")) << failed.output.toStdString();
        // The signature is checked before the render step, and a failure there keeps the changed
        // executable from being run.
        EXPECT_TRUE(failed.output.contains("SKIP  render: the executable is not run after a failed check"));
        // Puts the original back so that the next file is tested in an otherwise intact bundle.
        // The passing run after it shows that the changed byte alone caused the failure.
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, original));
        EXPECT_EQ(validate("Qk7m").status, 0);
    }
}

// Two exported plug-ins loaded side by side each find their own bundle and run their own design.
TEST_F(TemplateExport, EachExportedEffectRunsItsOwnDesign) {
    Json quiet = design("Quiet", "Qu1e");
    // Without modules the OUTPUT level alone shapes the tone, which makes the expected ratio
    // exact.
    quiet["slots"] = Json::array();
    quiet["global"] = {{"OUTPUT", -6.0}};
    // A copy of quiet, so the two differ in name, subtype and OUTPUT and in nothing else.
    Json plain = quiet;
    plain["name"] = "Plain";
    plain["subtype"] = "Pla2";
    plain["global"] = {{"OUTPUT", 0.0}};
    ASSERT_TRUE(run(quiet, false).ok);
    ASSERT_TRUE(run(plain, false).ok);

    // Both stay loaded at the same time. If one picked up the other's bundle or symbols, the class
    // names or the levels below would agree.
    const LoadedPlugin quietPlugin(dest / "Quiet.lv2");
    const LoadedPlugin plainPlugin(dest / "Plain.lv2");
    ASSERT_NE(quietPlugin.api, nullptr) << dlerror();
    ASSERT_NE(plainPlugin.api, nullptr) << dlerror();
    EXPECT_STRNE(quietPlugin.api->panelClass, plainPlugin.api->panelClass);
    EXPECT_TRUE(std::string_view(quietPlugin.api->panelClass).starts_with("ZULPanelView_U"));

    ZULEffect* quietFx = quietPlugin.api->create();
    ZULEffect* plainFx = plainPlugin.api->create();
    ASSERT_NE(quietFx, nullptr);
    ASSERT_NE(plainFx, nullptr);
    ASSERT_EQ(quietPlugin.api->prepare(quietFx, 48000.0, 256, 2), 1);
    ASSERT_EQ(plainPlugin.api->prepare(plainFx, 48000.0, 256, 2), 1);
    const auto quietRms = renderedRms(*quietPlugin.api, quietFx, 2, 9600, 256);
    const auto plainRms = renderedRms(*plainPlugin.api, plainFx, 2, 9600, 256);
    EXPECT_NEAR(plainRms[0], 0.25 / std::sqrt(2.0), 0.002);
    // -6 dB is a factor of 0.501. Dividing by the plain render cancels the level of the tone
    // itself.
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(quietRms[c] / plainRms[c], std::pow(10.0, -6.0 / 20.0), 0.002);

    // Mono, with blocks longer than prepared.
    ASSERT_EQ(quietPlugin.api->prepare(quietFx, 44100.0, 64, 1), 1);
    // The same effect is prepared a second time without being destroyed, for 64 frames, and then
    // gets blocks of 1000. The tone's pitch shifts at 44.1 kHz, but a plain gain treats all
    // pitches alike, so the ratio still holds.
    EXPECT_NEAR(renderedRms(*quietPlugin.api, quietFx, 1, 9600, 1000)[0] / plainRms[0], std::pow(10.0, -6.0 / 20.0),
                0.002);
    quietPlugin.api->destroy(quietFx);
    plainPlugin.api->destroy(plainFx);
    // Destroying a null effect must be accepted.
    quietPlugin.api->destroy(nullptr);
}

// The exported plug-in reads its design with the designer's bounds: of 20
// usable slots, each taking 1 dB, the first 12 run; the bundle's design keeps all 20.
TEST_F(TemplateExport, AnEffectRunsAtMostTwelveModulesOfItsDesign) {
    Json many = design("Many", "Mny1");
    many["slots"] = Json::array();
    // Twelve slots of -1 dB give -12 dB, a factor of 0.251. If all twenty ran, it would be -20 dB
    // and 0.1, far outside the tolerance.
    for (int i = 0; i < 20; ++i) many["slots"].push_back({{"key", "UTILITY"}, {"values", {{"GAIN", -1.0}}}});
    Json plain = design("Plain", "Pla2");
    plain["slots"] = Json::array();
    const std::vector<double> manyRms = exportedRms(many), plainRms = exportedRms(plain);
    // exportedRms() returns an empty list when a step fails, so the size is checked before the
    // channels are indexed.
    ASSERT_EQ(manyRms.size(), 2u);
    ASSERT_EQ(plainRms.size(), 2u);
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(manyRms[c] / plainRms[c], std::pow(10.0, -12.0 / 20.0), 0.002);
    const auto stored = zul::readDesignFile(dest / "Many.lv2" / "Contents" / "Resources" / "design.json");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["slots"], many["slots"]);
}

TEST_F(TemplateExport, AnEffectRefusesWhatItCannotRun) {
    ASSERT_TRUE(run(design(), false).ok);
    const fs::path bundle = dest / "Vox Box.lv2";
    const LoadedPlugin plugin(bundle);
    ASSERT_NE(plugin.api, nullptr) << dlerror();
    const ZULEffectInterface& api = *plugin.api;
    ZULEffect* fx = api.create();
    ASSERT_NE(fx, nullptr);
    // The effect is prepared properly first, so the refusals below also have to cancel a setup
    // that was already working.
    ASSERT_EQ(api.prepare(fx, 48000.0, 256, 2), 1);

    struct Setup {
        double rate;
        uint32_t maxFrames;
        uint32_t channels;
    };
    // Each case spoils one value of the accepted setup of 48000 Hz, 256 frames and 2 channels, so
    // a refusal can be traced to that value. Not-a-number and infinity are included because simple
    // range comparisons treat them in their own way.
    for (const Setup s :
         {Setup{0.0, 256, 2}, Setup{-48000.0, 256, 2}, Setup{NAN, 256, 2}, Setup{INFINITY, 256, 2},
          Setup{7999.0, 256, 2}, Setup{384001.0, 256, 2}, Setup{1e9, 256, 2}, Setup{48000.0, 0, 2},
          Setup{48000.0, 65537, 2}, Setup{48000.0, 256, 0}, Setup{48000.0, 256, 3}}) {
        EXPECT_EQ(api.prepare(fx, s.rate, s.maxFrames, s.channels), 0)
            << s.rate << " " << s.maxFrames << " " << s.channels;
    }
    // Left unprepared by a refused setup, the effect touches nothing.
    std::vector<float> in(64, 0.5f), out(64, 7.0f);
    const float* ins[] = {in.data(), in.data()};
    float* outs[] = {out.data(), out.data()};
    api.process(fx, ins, outs, 64);
    // The outputs were filled with 7, a value the input of 0.5 does not contain, so silence or a
    // copied input would both show.
    EXPECT_EQ(out, std::vector<float>(64, 7.0f));
    api.destroy(fx);

    // Nor with a design file larger than the designer opens (valid JSON all the same).
    const fs::path designFile = bundle / "Contents" / "Resources" / "design.json";
    {
        // The braces around the stream close it and write the file out before create() reads it.
        // The text is two bytes longer than the limit, and JSON allows the trailing spaces, so
        // size is the one reason to refuse it.
        std::ofstream file(designFile, std::ios::binary | std::ios::trunc);
        file << "{}" << std::string(zul::kMaxDesignFileBytes, ' ');
    }
    // The library has been loaded all along, so create() must read the design file afresh on each
    // call and not keep the one it found at first.
    EXPECT_EQ(api.create(), nullptr);

    // Without its design the bundle makes no effect.
    fs::remove(designFile);
    EXPECT_EQ(api.create(), nullptr);
}

}  // namespace
}  // namespace zul::designer
