#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

#include "components/export/export_source.h"
#include "foundation/messages.h"

namespace exporttest {

// A column of a test grid: descriptor plus the values of its records.
struct Col {
    QString field;
    QString title;
    qv::FieldType type;
    QVariantList values;
    bool visible = true;
    int width = 64;
};

// A model with the given columns (all of the same length) and the matching
// column descriptors.
struct Grid {
    std::unique_ptr<QStandardItemModel> model;
    QList<qv::ExportColumn> columns;
    qv::ExportSource source() const { return qv::ExportSource(model.get(), columns); }
};
Grid makeGrid(const QList<Col>& cols);

QByteArray readFile(const QString& path);
// The file split at CR LF (the last, empty piece after the final CR LF dropped).
QStringList crlfLines(const QByteArray& bytes);

// Runs read_xlsx.py on a workbook and returns its description.
QJsonObject readWorkbook(const QString& path);
// One cell of that description ({} when the cell is absent).
QJsonObject cell(const QJsonObject& book, const QString& ref);

// The content.xml of an OpenDocument file.
QByteArray odfContent(const QString& path);

// Records opened files and boxes instead of showing them.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& name) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<qv::MessageRecorder> msgs_;
    QStringList opened_;
};

}  // namespace exporttest
