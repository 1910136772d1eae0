#pragma once

// A file dialog answered as the user answers it: the name typed into its
// file name field, then accepted.
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

namespace qvtest {

// Not `QFileDialog::selectFile`: once the dialog is active its name field
// has the focus, and then `selectFile` leaves the field as it is (Qt keeps
// what a user may be typing), so whether the name was taken would depend on
// whether the window system had activated the dialog yet. Accepted with its
// first name, or, empty, a save dialog would not even close.
inline void chooseFileName(QFileDialog& dialog, const QString& name) {
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setText(name);
    static_cast<QDialog&>(dialog).accept();  // as its open or save button does
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog took no name from " << name.toStdString();
        dialog.reject();
    }
}

}  // namespace qvtest
