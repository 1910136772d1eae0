#pragma once

#include <QAction>
#include <QDate>
#include <QStringList>
#include <memory>

#include "shell/main_window.h"

namespace qv {
class TMDIBaseQuery;
}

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

    // Runs a menu command; the MDI child of class `windowClass` it opened
    // (null when none).
    template <class W>
    W* child(const char* command, const char* windowClass) {
        main_->menuAction(command)->trigger();
        return qobject_cast<W*>(main_->findMdiChild(windowClass));
    }
    // The MDI child of class T (null when none is open).
    template <class T>
    T* window() {
        return qobject_cast<T*>(main_->findMdiChild(QString::fromLatin1(T::staticMetaObject.className())));
    }
    // Puts a query window's grid on a row, as a click does.
    static void selectRow(qv::TMDIBaseQuery* w, int row);
    // A column of the query window's rows, as text, in row order.
    static QStringList fieldValues(const qv::TMDIBaseQuery* w, const char* field);
};

}  // namespace qvtest
