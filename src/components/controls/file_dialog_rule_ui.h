#pragma once

class QApplication;

namespace qv {

// No list of files the program shows opens a file it lists. A file dialog
// as it comes (and the list that completes a file name in the print
// dialog) asks the type and icon of every file whose name does not tell its
// type from the file's first bytes: listing a folder that holds a database
// in the log, it opened and closed the log's index ("AcctSet.mdb-shm"
// beside the catalogue), and closing a descriptor drops every lock this
// process holds on that file. A desktop's own dialog runs in this process
// too and reads files alike.
//
// Filed once on the application, before the first window is made: every
// dialog is Qt's own, and every list of files (QFileSystemModel) under a
// window takes each file's icon and type from its name alone, whichever
// window makes it and however (QFileDialog's static functions, a dialog of
// its own, Qt's print dialog). The print dialog's print button, printing to
// a file, stays disabled while the file named is one the program would not
// write (Qt opens that file as the button is pressed).
void installFileDialogRule(QApplication& app);

}  // namespace qv
