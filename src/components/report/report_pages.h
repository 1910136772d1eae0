#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "components/report/report_engine.h"

namespace qv::report {

// Report page files (".QRP"): a 128-byte header whose 32-bit value at byte
// offset 8 is the page count, then the prepared pages. A file the user
// names to load that is a database file, or that this program has open, is
// refused before anything opens it (pickedFileRefusal), as is a file to save
// that the program may not write (writeTargetRefusal); the error is the
// reason then.
bool SaveReportPages(const PreparedReport& report, const QString& fileName, QString* error = nullptr);
// A page file written a page at a time, so that a report of any length
// saves in the memory of one page. The file appears whole at commit();
// until then, and when the writing is cancelled or the writer dropped, a
// file of that name stays as it was.
class ReportPageWriter {
public:
    explicit ReportPageWriter(const QString& fileName);
    ~ReportPageWriter();
    ReportPageWriter(const ReportPageWriter&) = delete;
    ReportPageWriter& operator=(const ReportPageWriter&) = delete;
    // Refused (false with the reason) for a file the program may not write.
    bool open(const QString& name, const PageSetup& page, QString* error = nullptr);
    void add(const PreparedPage& page);
    int pageCount() const { return pages_; }
    bool commit(QString* error = nullptr);
    void cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    int pages_ = 0;
};

std::optional<PreparedReport> LoadReportPages(const QString& fileName, QString* error = nullptr);
// The page count of the file's header; -1 when it is no page file (or one
// that may not be read).
int ReportFilePageCount(const QString& fileName);

// Writes to `target` the pages `firstPage`..`lastPage` (1-based; all when
// firstPage is 0) of `source`, each page `copies` times in a row when not
// collated.
bool CopyReportPages(const QString& source, const QString& target, int firstPage, bool collate, int copies,
                     int lastPage);
// One page file with the pages of all the sources in order: 0, or -1 for an
// empty target name, -2 without a list, -3 for an empty list (nothing
// written then).
int MergeReportFiles(const QString& target, const QStringList* sources);

// The pages (1-based) printed for a range and copies: uncollated each page
// copies times in a row, collated whole sets one after the other; one copy
// is always collated. first 0 means every page.
QList<int> PrintSequence(int pageCount, int first, int last, int copies, bool collate);

}  // namespace qv::report
