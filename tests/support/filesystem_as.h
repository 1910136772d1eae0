#pragma once

#include <QtGlobal>

#include "foundation/connection_settings.h"

// statfs types of a local disk and of a file server.
inline constexpr qint64 kExt4 = 0xEF53;
inline constexpr qint64 kNfs = 0x6969;

// Every file opened while it lives lies on a filesystem of `type`.
struct FilesystemAs {
    explicit FilesystemAs(qint64 type) {
        qv::setFilesystemProbe([type](const QString&) { return type; });
    }
    ~FilesystemAs() { qv::setFilesystemProbe(nullptr); }
    FilesystemAs(const FilesystemAs&) = delete;
    FilesystemAs& operator=(const FilesystemAs&) = delete;
};
