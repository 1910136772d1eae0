#pragma once

#include <QString>

namespace qv {

// Pictures a controls-library box can carry.
enum class TDefaultIcons { icWarning, icError, icInformation, icConfirmation, icNone };

// Standard button codes the question boxes return.
constexpr int idOk = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;

// The boxes of the in-house controls (grids, pads, edits). Every one of them
// goes through qv::messages(), so the program shows them with its dialog boxes
// and tests record them like every other box.

// A notice with one button "确定".
void ShowInfoBox(TDefaultIcons icon, const QString& title, const QString& text);

// "确定"/"取消" question; style 1 preselects 确定, style 2 取消. True for 确定.
// Any other style shows nothing and answers false.
bool ConfirmBox(const QString& title, const QString& text, int style);

// The standard question boxes. An empty caption shows the application's name.
// Style 1 preselects the first button, style 2 the second; any other style
// shows nothing and returns 0. The result is idOk/idCancel or idYes/idNo.
int AskOkCancel(const QString& text, const QString& caption, int style);
int AskYesNo(const QString& text, const QString& caption, int style);
// An error box with one OK button; returns idOk.
int ShowErrorBox(const QString& text, const QString& caption);

}  // namespace qv
