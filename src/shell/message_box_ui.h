#pragma once

#include "shell/messages.h"

namespace qv {

// The message service's real boxes. This is the one place that shows a
// QMessageBox; everything else goes through qv::messages().
class MessageBoxes : public Messages {
public:
    Button show(const QString& text, const QString& caption, Icon icon, const QList<Button>& buttons,
                Button defaultButton) override;
};

// Installs MessageBoxes as the process-wide message service.
void installMessageBoxes();

}  // namespace qv
