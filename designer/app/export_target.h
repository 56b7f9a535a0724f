#pragma once
// Where an export puts its bundle in the destination folder, and which
// bundles there it replaces. Only this plug-in's own bundles (same
// manufacturer and subtype) and a bundle the user chose to overwrite are ever
// replaced; a bundle that cannot be read is never taken for one of them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zul::designer {

// The code of a bundle, "manufacturer/subtype" of the first "AudioComponents"
// entry of its property list; "" when it has no such entry; nullopt when the
// property list cannot be read.
std::optional<std::string> bundleCodeOf(const std::filesystem::path& bundle);

// Whether the bundle is one this designer exported for the plug-in `code`
// from the design document `identity`: its property list carries the code
// and its "Contents/Resources/design.json" (a regular file, not a link) is a
// design with the same codes and the same identity ("designId"; a bundle
// exported before designs had one counts as made for none, ""). Only such a
// bundle is replaced without the user's say: two documents copied from one
// file share their codes, and neither replaces the other's plug-in unasked.
bool isOwnBundle(const std::filesystem::path& bundle, const std::string& code, const std::string& identity);

// The identity of the design document a bundle was exported from; "" when
// it records none or cannot be read.
std::string bundleIdentityOf(const std::filesystem::path& bundle);

struct ExportTarget {
    std::string name;                            // file name of the bundle in the destination
    std::vector<std::filesystem::path> replace;  // to delete, in this order, once the new bundle is signed
    bool replacesTarget = false;                 // what is at `name` now is this plug-in's own
    std::string error;                           // not empty: no target; why
};

// Chooses the target for the file name `fileStem` + ".lv2" of a plug-in
// whose code is `code`, exported from the design document `identity`. Earlier bundles of the plug-in under other names are
// replaced (bundles named "*.lv2" or, made by earlier versions, "*.component");
// a bundle with the code that this designer did not make
// (isOwnBundle) is an error unless it is `overwrite`. Without `overwrite`,
// the file name is used, else "<stem> 2", "<stem> 3", ... up to 98: a name is
// taken when it is free or holds this plug-in's own bundle; a name held by a
// bundle that cannot be read is an error, as is every name taken. With `overwrite` (another plug-in's bundle the user chose
// to overwrite), that bundle is replaced and the file name is used; another
// plug-in's bundle under the file name is an error.
ExportTarget chooseExportTarget(const std::filesystem::path& destination, const std::string& fileStem,
                                const std::string& code, const std::string& identity,
                                const std::optional<std::filesystem::path>& overwrite);

}  // namespace zul::designer
