#pragma once

#include <QString>

#include "components/export/export_source.h"

namespace qv {

// Copies a dataset into a dBASE table: every field of the dataset (hidden
// grid columns too), its records in order. Text is written in the Chinese
// code page (GBK, language driver 122), so dBASE readers show it right.
class TWZDataSetToDBF {
public:
    // The dataset to copy.
    const ExportSource* DataSet = nullptr;

    // Throws TWZDBToTextError for a missing or closed dataset, a field the
    // table cannot hold (binary data, text over 254 bytes, a field name that
    // is not unique in 10 bytes) and a file that cannot be written or that
    // the program may not write (refuseUnwritableTarget). The file
    // name is used as given; an existing file is replaced only once the new
    // table is complete.
    void SaveToFile(const QString& fileName) const;

    static constexpr int LanguageDriverGBK = 122;
};

}  // namespace qv
