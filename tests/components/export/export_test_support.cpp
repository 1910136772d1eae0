/*
 * Shared ground for the export tests: it builds grids, reads produced files back as bytes, lines,
 * JSON or a zip part, and replaces the message boxes and the file opener while a test runs.
 * Several readers answer a failure with an empty result, so a test should compare contents and not
 * just expect no error.
 */
#include "export_test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "components/export/export_open_ui.h"
#include "support/zip_parts.h"

namespace exporttest {

// The first column decides the number of records. A shorter column is filled up with null values
// and a longer one is cut, because value(r) gives an invalid QVariant past the end.
Grid makeGrid(const QList<Col>& cols) {
    Grid g;
    const int rows = cols.isEmpty() ? 0 : static_cast<int>(cols.first().values.size());
    // Held by pointer so that the model keeps its address when the Grid is moved; sources and
    // views refer to it by raw pointer.
    g.model = std::make_unique<QStandardItemModel>(rows, static_cast<int>(cols.size()));
    for (int c = 0; c < cols.size(); ++c) {
        g.model->setHeaderData(c, Qt::Horizontal, cols[c].title);
        for (int r = 0; r < rows; ++r) g.model->setData(g.model->index(r, c), cols[c].values.value(r), Qt::EditRole);
        qv::ExportColumn d;
        d.modelColumn = c;
        d.fieldName = cols[c].field;
        d.title = cols[c].title;
        d.type = cols[c].type;
        d.visible = cols[c].visible;
        d.width = cols[c].width;
        g.columns.append(d);
    }
    return g;
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QStringList crlfLines(const QByteArray& bytes) {
    // "a\r\nb\r\n" splits into a, b and an empty piece, which is dropped. Empty input gives an
    // empty list, and a lone LF stays inside its line.
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QJsonObject readWorkbook(const QString& path) {
    QProcess p;
    // Debian's interpreter carries the reader module.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    p.start(python, {QDir(QStringLiteral(QV_TEST_DATA_DIR)).filePath(QStringLiteral("read_xlsx.py")), path});
    // A program that cannot start, one that runs over 60 seconds and one that exits with an error
    // all fail the test and give an empty object.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "read_xlsx.py failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject cell(const QJsonObject& book, const QString& ref) {
    return book.value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

QByteArray odfContent(const QString& path) { return qvtest::readZipPart(path, QStringLiteral("content.xml")); }

void ExportFixture::SetUp() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    msgs_ = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(msgs_);
    qv::setExportedFileOpener([this](const QString& name) { opened_ << name; });
}

// The opener captures this fixture and is held globally, so it has to be removed before the
// fixture is destroyed.
void ExportFixture::TearDown() {
    qv::setExportedFileOpener({});
    qv::setMessages(nullptr);
}

QString ExportFixture::path(const QString& name) const { return QDir(dir_->path()).filePath(name); }

}  // namespace exporttest
