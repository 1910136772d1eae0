#pragma once

#include <QCloseEvent>
#include <QWidget>

namespace qvtest {

// A window holding work its user does not want to give up: it refuses to
// close while `keep` is set, and closes as `Base` does once it is cleared.
template <class Base = QWidget>
class KeepingWindow : public Base {
public:
    using Base::Base;
    bool keep = true;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (keep)
            e->ignore();
        else
            Base::closeEvent(e);
    }
};

}  // namespace qvtest
