/*
 * Gives the application's font the program font's families and keeps its other attributes.
 */
#include "shell/program_font_ui.h"

#include <QApplication>

#include "components/controls/text_metrics_ui.h"

namespace qv {

void useProgramFont() {
    QFont f = QApplication::font();
    f.setFamilies(programFont().families());
    QApplication::setFont(f);
}

}  // namespace qv
