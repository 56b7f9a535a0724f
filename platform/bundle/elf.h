#pragma once
// Whether a file is a shared library this machine's loader would take, read
// from its bytes without loading it. A library loader maps the file's parts
// where its headers say they are, and touching a part that lies past the end
// of a file that was cut short faults the process that loaded it; code that
// is not a library at all fails in other ways. Files are checked here first,
// so that a tool never loads one that could not work.
#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zul::bundle {

// Which part of the ELF file `bytes` lies past its end ("the program
// headers", "a segment", "the section headers", "a section"); empty when
// every part lies within it. Bytes that are no ELF file at all are "the ELF
// header" when they begin like one, else empty.
std::string elfPartPastEnd(std::span<const std::uint8_t> bytes);

// Why `bytes` are no shared library that this process could load and that
// exports every function named in `entryPoints`: "it is empty", "it is no
// ELF file", "it is no shared library", "it is built for another kind of
// machine", "<part> lies past the end of the file", "it has no table of
// exported symbols", "it does not export <name>". Empty when it is one.
std::string libraryProblem(const QByteArray& bytes, std::span<const std::string_view> entryPoints);

// libraryProblem of `relative` inside `bundle`, read whole through no link
// ("it is missing, not a regular file or reached through a link" when it
// cannot be).
std::string libraryProblemInside(const std::filesystem::path& bundle, const std::filesystem::path& relative,
                                 std::span<const std::string_view> entryPoints);

}  // namespace zul::bundle
