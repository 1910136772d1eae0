/*
 * Stores prepared reports in a binary file and builds page selections from them. A file is a fixed
 * header, then a QDataStream body with the report's name and page setup, the page count and the
 * pages. ReportPageWriter takes the pages one at a time, in the order open, add, commit, and fills
 * in the count at the end; without a commit the target stays as it was. Saving, copying and
 * merging all go through that writer, and copying and merging read their sources with
 * LoadReportPages.
 */
#include "components/report/report_pages.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include "foundation/acct_file_copies.h"

namespace qv::report {

namespace {

// Header layout: the magic in bytes 0 to 3, the version at 4 and the page count at 8, both
// little-endian, the rest zero. The body after it is in QDataStream's default big-endian order.
constexpr int kHeaderSize = 128;
const QByteArray kMagic("QVRP");
// LoadReportPages accepts exactly this version. The body carries no field tags, so a change to the
// fields written below needs a new number, or older files would be misread.
constexpr quint32 kVersion = 2;

QDataStream& operator<<(QDataStream& s, const FontSpec& f) {
    return s << f.family << f.pointSize << f.bold << f.italic << f.underline << qint32(f.color);
}
// Reads in the order operator<< writes; the colour passes through a qint32 so that its stored size
// is fixed.
QDataStream& operator>>(QDataStream& s, FontSpec& f) {
    qint32 color = 0;
    s >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> color;
    f.color = color;
    return s;
}

void writeHead(QDataStream& s, const QString& name, const PageSetup& p) {
    s << name << p.paper << p.width << p.height << p.landscape << p.leftMargin << p.topMargin << p.rightMargin
      << p.bottomMargin;
}

// The field order and the qint32 casts must match readReport one for one: a field added here alone
// shifts everything after it.
void writePage(QDataStream& s, const PreparedPage& page) {
    s << qint32(page.elements.size());
    for (const PreparedElement& e : page.elements)
        s << qint32(e.kind) << e.rect << e.line << e.text << e.font << qint32(e.hAlign) << qint32(e.vAlign)
          << e.wordWrap << qint32(e.borders) << e.lineWidth << qint32(e.label) << e.autoSize << qint32(e.background);
}

bool readReport(QDataStream& s, PreparedReport& r) {
    PageSetup& p = r.page;
    s >> r.name >> p.paper >> p.width >> p.height >> p.landscape >> p.leftMargin >> p.topMargin >> p.rightMargin >>
        p.bottomMargin;
    qint32 pages = 0;
    s >> pages;
    if (s.status() != QDataStream::Ok || pages < 0) return false;
    // The status is tested on each round, so a file cut short ends the loops at the first failed
    // read, even if its count promises many more pages. What was read until then is dropped by the
    // caller.
    for (qint32 i = 0; i < pages && s.status() == QDataStream::Ok; ++i) {
        PreparedPage page;
        qint32 n = 0;
        s >> n;
        for (qint32 k = 0; k < n && s.status() == QDataStream::Ok; ++k) {
            PreparedElement e;
            qint32 kind = 0, h = 0, v = 0, borders = 0, label = 0, background = -1;
            s >> kind >> e.rect >> e.line >> e.text >> e.font >> h >> v >> e.wordWrap >> borders >> e.lineWidth >> label >>
                e.autoSize >> background;
            e.label = PreparedElement::Label(label);
            e.background = background;
            e.kind = PreparedElement::Kind(kind);
            e.hAlign = HAlign(h);
            e.vAlign = VAlign(v);
            e.borders = borders;
            page.elements << e;
        }
        r.pages << page;
    }
    return s.status() == QDataStream::Ok;
}

}  // namespace

// The stream writes to the file and is declared after it, so it is destroyed first. The open flag
// is true between a successful open() and the commit() or cancel() that ends it.
struct ReportPageWriter::Impl {
    explicit Impl(const QString& fileName) : file(fileName) {}
    QSaveFile file;
    QDataStream stream;
    qint64 countAt = 0;
    bool open = false;
};

ReportPageWriter::ReportPageWriter(const QString& fileName) : d_(std::make_unique<Impl>(fileName)) {}

ReportPageWriter::~ReportPageWriter() { cancel(); }

bool ReportPageWriter::open(const QString& name, const PageSetup& page, QString* error) {
    // The user names the file to save: never one the program may not write.
    if (const QString refusal = writeTargetRefusal(d_->file.fileName()); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    // QSaveFile writes to a temporary file, so an existing report under this name stays whole
    // until commit() replaces it.
    if (!d_->file.open(QIODevice::WriteOnly)) {
        if (error) *error = d_->file.errorString();
        return false;
    }
    QByteArray header(kHeaderSize, '\0');
    header.replace(0, kMagic.size(), kMagic);
    qToLittleEndian<quint32>(kVersion, header.data() + 4);
    d_->file.write(header);
    d_->stream.setDevice(&d_->file);
    d_->stream.setVersion(QDataStream::Qt_6_0);
    writeHead(d_->stream, name, page);
    // The count is known at the end; its place is kept.
    d_->countAt = d_->file.pos();
    // QDataStream does not buffer its writes, so the position just taken is exactly where these
    // four bytes go.
    d_->stream << qint32(0);
    d_->open = true;
    pages_ = 0;
    return true;
}

void ReportPageWriter::add(const PreparedPage& page) {
    if (!d_->open) return;
    writePage(d_->stream, page);
    ++pages_;
}

bool ReportPageWriter::commit(QString* error) {
    if (!d_->open) return false;
    // Cleared first, so whatever the outcome, the destructor's cancel() has nothing left to do and
    // a later add() is ignored.
    d_->open = false;
    bool ok = d_->stream.status() == QDataStream::Ok;
    // The page count in the header and before the pages.
    QByteArray count(4, '\0');
    qToLittleEndian<quint32>(quint32(pages_), count.data());
    ok = ok && d_->file.seek(8) && d_->file.write(count) == 4;
    // Back to the placeholder left by open(), which is overwritten in place with the same size;
    // the pages behind it do not move.
    ok = ok && d_->file.seek(d_->countAt);
    if (ok) d_->stream << qint32(pages_);
    ok = ok && d_->stream.status() == QDataStream::Ok;
    if (!ok) {
        // Read before cancelWriting(), which puts its own message in place of the real cause. The
        // commit() after it then discards the temporary file and leaves the target alone.
        if (error) *error = d_->file.errorString();
        d_->file.cancelWriting();
        d_->file.commit();
        return false;
    }
    if (!d_->file.commit()) {
        if (error) *error = d_->file.errorString();
        return false;
    }
    return true;
}

void ReportPageWriter::cancel() {
    if (!d_->open) return;
    d_->open = false;
    d_->file.cancelWriting();
    d_->file.commit();
}

bool SaveReportPages(const PreparedReport& report, const QString& fileName, QString* error) {
    ReportPageWriter writer(fileName);
    if (!writer.open(report.name, report.page, error)) return false;
    for (const PreparedPage& page : report.pages) writer.add(page);
    return writer.commit(error);
}

std::optional<PreparedReport> LoadReportPages(const QString& fileName, QString* error) {
    // The user names the file to open: never one this program holds.
    if (const QString refusal = pickedFileRefusal(fileName); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return std::nullopt;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    const QByteArray header = f.read(kHeaderSize);
    if (header.size() != kHeaderSize || !header.startsWith(kMagic) ||
        qFromLittleEndian<quint32>(header.constData() + 4) != kVersion) {
        if (error) *error = QStringLiteral("不是报表文件");
        return std::nullopt;
    }
    // The stream starts where the header read stopped, at byte 128. Its version must equal the one
    // set in ReportPageWriter::open().
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    PreparedReport r;
    if (!readReport(s, r)) {
        if (error) *error = QStringLiteral("报表文件已损坏");
        return std::nullopt;
    }
    return r;
}

// Answers from the header alone, without reading the pages; -1 means the file was refused, could
// not be opened or is no report.
int ReportFilePageCount(const QString& fileName) {
    if (!pickedFileRefusal(fileName).isEmpty()) return -1;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray header = f.read(kHeaderSize);
    if (header.size() != kHeaderSize || !header.startsWith(kMagic)) return -1;
    return int(qFromLittleEndian<quint32>(header.constData() + 8));
}

// A firstPage of 0 or less takes the whole report and ignores lastPage. Without collate each page
// is repeated in place: pages 2 to 3 with 2 copies give 2, 2, 3, 3. With collate each page is
// written once, whatever copies says. The source is read in full and closed before the target is
// written.
bool CopyReportPages(const QString& source, const QString& target, int firstPage, bool collate, int copies,
                     int lastPage) {
    const auto r = LoadReportPages(source);
    if (!r) return false;
    PreparedReport out = *r;
    out.pages.clear();
    const int count = int(r->pages.size());
    const int first = firstPage <= 0 ? 1 : firstPage;
    const int last = firstPage <= 0 ? count : std::min(lastPage, count);
    for (int p = first; p <= last; ++p)
        for (int c = 0; c < (collate ? 1 : std::max(1, copies)); ++c) out.pages << r->pages.at(p - 1);
    return SaveReportPages(out, target);
}

// Returns 0 when saved, -1 for an empty target name or a failed save, -2 for a null list and -3
// for an empty one. Sources that cannot be loaded are skipped.
int MergeReportFiles(const QString& target, const QStringList* sources) {
    if (target.isEmpty()) return -1;
    if (!sources) return -2;
    if (sources->isEmpty()) return -3;
    PreparedReport out;
    bool first = true;
    for (const QString& s : *sources) {
        const auto r = LoadReportPages(s);
        if (!r) continue;
        // Name and page setup come from the first source that loads; later sources add just their
        // pages.
        if (first) {
            out.name = r->name;
            out.page = r->page;
            first = false;
        }
        out.pages += r->pages;
    }
    return SaveReportPages(out, target) ? 0 : -1;
}

// Page numbers in printing order, from 1. Pages 1 to 3 with 2 copies give 1, 2, 3, 1, 2, 3
// collated and 1, 1, 2, 2, 3, 3 otherwise. A range that starts past the last page gives an empty
// list.
QList<int> PrintSequence(int pageCount, int first, int last, int copies, bool collate) {
    if (first <= 0) {
        first = 1;
        last = pageCount;
    }
    last = std::min(last, pageCount);
    copies = std::max(1, copies);
    if (copies == 1) collate = true;
    QList<int> out;
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = first; p <= last; ++p) out << p;
    } else {
        for (int p = first; p <= last; ++p)
            for (int c = 0; c < copies; ++c) out << p;
    }
    return out;
}

}  // namespace qv::report
