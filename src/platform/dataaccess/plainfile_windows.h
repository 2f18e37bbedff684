#pragma once

#include "platform/dataaccess/plainfile.h"

namespace PlainFile {

// kindOf on Windows: named pipes (\\.\pipe\...) are FIFOs, devices (\\.\...,
// reserved names such as NUL or COM1 in any folder) devices, reparse points
// (symbolic links, junctions) links when not followed.
Kind windowsKindOf(const QString& path, bool followLinks);

} // namespace PlainFile
