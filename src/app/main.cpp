#include <QApplication>
#include <memory>

#include "components/controls/message_boxes_ui.h"
#include "shell/messages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Every box of the program is shown by the controls' dialog boxes.
    qv::setMessages(std::make_shared<qv::DialogMessages>());
    return 0;
}
