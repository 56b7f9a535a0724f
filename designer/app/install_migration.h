#pragma once
// Plug-ins installed by earlier versions of the designer, brought into the
// LV2 folder. Those versions kept each bundle in a folder of its own
// ("~/Library/Audio/Plug-Ins/Components/<name>.component") and made it
// visible to LV2 hosts with a link in the LV2 folder named after its codes
// ("zul-<manufacturer>-<subtype>.lv2"). Now a plug-in is one bundle in the
// LV2 folder, so those bundles are moved there and their links removed.
// Blocking; any thread.
#include <filesystem>
#include <string>

namespace zul::designer {

// Whether `bundle` is a folder (not a link) that this designer exported: its
// property list names a component, its "Contents/Resources/design.json" is a
// design (a regular file) with the same codes, and its "Contents/MacOS/ZUL"
// is a shared library exporting ZULFactory. A name or a link alone never
// makes a folder ours.
bool isExportedBundle(const std::filesystem::path& bundle);

// Moves every bundle of this designer found in `earlierFolder` or through a
// link of the earlier shape in `lv2Folder` (a symbolic link "zul-*.lv2" whose
// target is a "*.component" folder) into `lv2Folder` as "<name>.lv2" (with
// " 2", " 3", ... when the name is taken), and removes the link once its
// bundle is moved. A bundle whose codes a bundle in `lv2Folder` already
// carries stays where it is (a second copy would be a second plug-in of the
// same URI for hosts), its link removed; a link whose target is gone is
// removed. Nothing else is touched: another maker's folders and links, and
// anything that is not such a bundle, stay as they are. Returns a log line
// ("• ...\n") per bundle moved or left and per link removed; "" when there was
// nothing to do.
std::string moveEarlierInstalls(const std::filesystem::path& lv2Folder, const std::filesystem::path& earlierFolder);

}  // namespace zul::designer
