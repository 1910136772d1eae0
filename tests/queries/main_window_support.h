#pragma once

#include <QDate>
#include <memory>

#include "shell/main_window.h"

namespace qvtest {

// The main window of a query test: the document and query windows
// registered, the session opened as admin on a business date. A fixture
// that uses it calls closeMain() in its TearDown.
class MainWindowUser {
protected:
    qv::TFrmMain& openMainOn(const QDate& workDate);
    // Closes the open windows and the main window and drops the
    // registrations.
    void closeMain();

    std::unique_ptr<qv::TFrmMain> main_;
};

}  // namespace qvtest
