#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace qv {

// The dialogs in which the user picks a file. A file dialog as it comes
// reads the first bytes of every file it lists whose name does not tell its
// type, to choose its icon: listing a folder that holds a database in the
// log, it opened and closed the log's index ("AcctSet.mdb-shm" beside the
// catalogue), and closing a descriptor drops every lock this process holds
// on that file. These dialogs are Qt's own (a desktop's dialog runs in this
// process too, and reads files alike), and take each file's icon and type
// from its name alone; they open no file they list.
QString pickFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter = {});
// `proposed`: the folder and the name first offered.
QString pickFileToSave(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter = {},
                       QFileDialog::Options options = {});

// What the two build on: `dialog` made to open none of the files it lists.
void openNoListedFile(QFileDialog& dialog);

}  // namespace qv
