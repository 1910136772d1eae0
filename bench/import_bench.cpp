// The goods import against the plainest code that does the same work:
//
//   build/bench/qv_bench_import
//
// A generated workbook of 100,000 goods rows and 10 columns goes through the
// import wizard's core (the sheet read into the preview table, then every
// row into Goods in one transaction, keys looked up, values checked), against
// reading the same sheet XML with libzip and QXmlStreamReader, keeping
// nothing, plus inserting the rows by one prepared statement in one
// transaction (at most 3 times). Prints both times and the ratio; exits with
// 1 when the ratio is over its limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "components/data/table_import.h"
#include "components/memtable/mem_table.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/master_import.h"

namespace {

constexpr int kRows = 100000;
const char* const kTitles[] = {"编码", "名称", "单位", "型号", "规格", "品牌", "产地", "进价", "售价", "备注"};
const char* const kFields[] = {"Id", "Name", "Unit", "Model", "Standard", "Brand", "Factory", "InPrice", "SalePrice1", "Remarks"};

std::string code(int i) { return qvbench::numbered("G", i, 6); }

struct BenchSet : qvbench::AccountSetBase {
    QString sheet;

    void open() {
        copyTemplate();
        sheet = QDir(dir.path()).filePath(QStringLiteral("goods.xlsx"));
        writeSheet();
        qvbench::openSession(acct, {.user = {}});
    }

    void writeSheet() {
        lxw_workbook* wb = workbook_new(QFile::encodeName(sheet).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int c = 0; c < 10; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), kTitles[c], nullptr);
        for (int r = 1; r <= kRows; ++r) {
            const std::string id = code(r);
            worksheet_write_string(ws, lxw_row_t(r), 0, id.c_str(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 1, ("商品" + id).c_str(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, r % 2 ? "个" : "箱", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, ("M-" + std::to_string(r % 97)).c_str(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 4, "500ml", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 5, "牌子", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 6, "杭州", nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 7, 1.5 + r % 100, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 8, 2.25 + r % 100, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 9, ("备注" + std::to_string(r)).c_str(), nullptr);
        }
        if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("cannot write the workbook");
    }
};

BenchSet* g_set = nullptr;

void emptyGoods() { qv::db().execute(QStringLiteral("DELETE FROM Goods")); }

void BM_WizardCore(benchmark::State& state) {
    QList<qv::ImportFieldMap> map;
    for (int c = 0; c < 10; ++c)
        map << qv::ImportFieldMap{QString::fromLatin1(kFields[c]), {}, {}, QString::fromUtf8(kTitles[c]), {}};
    for (auto _ : state) {
        emptyGoods();
        const auto t0 = std::chrono::steady_clock::now();
        qv::TWzMemTable preview;
        const qv::ImportReadResult read = qv::ImportExcelSheet(g_set->sheet, 1, 1, 9, kRows, preview);
        if (!read.ok) {
            state.SkipWithError(read.reason.toStdString().c_str());
            return;
        }
        const qv::MasterImport::Result r = qv::MasterImport(qv::db(), QStringLiteral("Goods")).run(map, preview, false);
        const auto t1 = std::chrono::steady_clock::now();
        if (!r.ok || r.added != kRows) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

// Reads a part, parses its XML and keeps nothing.
void parseAndDrop(zip_t* z, const char* name) {
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) throw std::runtime_error(name);
    zip_file_t* f = zip_fopen(z, name, 0);
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) xml.readNext();
}

void BM_PlainReadAndInsert(benchmark::State& state) {
    for (auto _ : state) {
        emptyGoods();
        const auto t0 = std::chrono::steady_clock::now();
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(g_set->sheet).constData(), ZIP_RDONLY, &err);
        parseAndDrop(z, "xl/sharedStrings.xml");
        parseAndDrop(z, "xl/worksheets/sheet1.xml");
        zip_discard(z);
        sqlite3* db = nullptr;
        sqlite3_open(g_set->file.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Goods (Id, Name, Unit, Model, Standard, Brand, Factory, InPrice, SalePrice1, "
                           "Remarks) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                           -1, &ins, nullptr);
        for (int r = 1; r <= kRows; ++r) {
            const std::string id = code(r);
            const std::string name = "商品" + id, model = "M-" + std::to_string(r % 97), note = "备注" + std::to_string(r);
            sqlite3_bind_text(ins, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, r % 2 ? "个" : "箱", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 4, model.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 5, "500ml", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 6, "牌子", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 7, "杭州", -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 8, 1.5 + r % 100);
            sqlite3_bind_double(ins, 9, 2.25 + r % 100);
            sqlite3_bind_text(ins, 10, note.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(ins) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

}  // namespace

QV_BENCHMARK_REPEATED(BM_WizardCore, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainReadAndInsert, kMillisecond, 1, 3);

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set, {{"BM_WizardCore", "BM_PlainReadAndInsert", 3.0}});
}
