#pragma once

#include <QIcon>
#include <QString>

namespace qv {

// The icons of the menu and tool-bar commands come from one freedesktop
// icon theme that the system's packages install (scripts/deps). The program
// sets it itself, so the tool bar looks the same on every desktop, and
// without a desktop at all.
inline const char* const kProgramIconTheme = "Tango";

// Makes kProgramIconTheme the theme QIcon::fromTheme looks in.
void useProgramIconTheme();

// The theme's name of a command's icon (by the command's id, or the id of
// its submenu). Commands not named one by one take one after their caption:
// details, summaries, rankings, analyses and the like.
QString commandIconName(const QString& commandId, const QString& caption = QString());

// The command's icon from the theme, or fallbackIcon() when the theme
// lacks it.
QIcon commandIcon(const QString& commandId, const QString& caption = QString());

// The one icon a command shows when its own is missing.
QIcon fallbackIcon();

}  // namespace qv
