#pragma once

// A network folder that drops and comes back, as SQLite's file layer sees
// it. While the folder is down, every file under it fails: an opening
// cannot open, reads, writes, syncs and locks of open files end in a disk
// I/O error, and no file there is found. A file opened before a drop stays
// dead after the folder is back, as a broken network session leaves the
// program's open files; a file opened afresh works again.
#include <QString>

namespace qvtest {

class FolderDrop {
public:
    // Lays itself over SQLite's default file layer (the program's own) for
    // the files under `folder`; connections opened from now on go through
    // it. The previous layer is the default again when it goes.
    explicit FolderDrop(const QString& folder);
    ~FolderDrop();
    FolderDrop(const FolderDrop&) = delete;
    FolderDrop& operator=(const FolderDrop&) = delete;

    void drop();
    void comeBack();
    // The folder drops at the n-th write to a file under it from now on,
    // before that write reaches the file (a save cut in the middle).
    void dropAtWrite(int n);
    bool isDown() const;
};

}  // namespace qvtest
