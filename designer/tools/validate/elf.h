#pragma once
// Completeness of an ELF file: a library loader maps the file's parts where
// its headers say they are, and touching a part that lies past the end of the
// file faults the process. A file that was cut short is therefore refused
// before it is loaded.
#include <cstdint>
#include <span>
#include <string>

namespace zul::validate {

// Which part of the ELF file `bytes` lies past its end ("the program
// headers", "a segment", "the section headers", "a section"); empty when
// every part lies within it. Bytes that are no ELF file at all are "the ELF
// header" when they begin like one, else empty.
std::string elfPartPastEnd(std::span<const std::uint8_t> bytes);

}  // namespace zul::validate
