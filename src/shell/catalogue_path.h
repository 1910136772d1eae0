#pragma once

#include <QString>

namespace qv {

// The catalogue folder is named in "ConSQL.ini" (section "Server", key
// "Path"). A network folder keeps its setting; any other value is brought
// back to the program folder at start-up, so creating and deleting account
// sets always works under the program's own "Data" folder.
//
// A network folder is written with two leading backslashes or, for a share
// mounted on this machine, two leading slashes ("//mnt/share/quorvant/",
// which the system reads as "/mnt/share/quorvant/").
bool isNetworkCataloguePath(const QString& path);

// True when start-up writes the program folder back: the value is not a
// network folder and differs from `appPath` (exact comparison, letter case
// included; an empty value differs).
bool cataloguePathNeedsRewrite(const QString& value, const QString& appPath);

// "ConSQL.ini" in the program folder.
QString configFileName(const QString& appPath);

// Section "Server", key "Path" of the file (empty when absent).
QString readCataloguePath(const QString& iniFile);

// Reads the catalogue folder and, when the rule above says so, writes
// `appPath` back into the file. Returns the value as read.
QString applyCataloguePathRule(const QString& iniFile, const QString& appPath);

// Section "LOCATE", key "CurrImeName" (empty when absent), and writing it.
QString readImeName(const QString& iniFile);
bool writeImeName(const QString& iniFile, const QString& name);

}  // namespace qv
