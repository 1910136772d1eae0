// A counter at another computer saving sales beside a report: a process of
// its own that opens the account set as the program does (its connection,
// its settings, its wait for a lock) and saves a sales issue of a few lines
// through the program's save of a bill (the document store's save path, as a
// user's 保存 runs it) every `pace` while it is started.
//
// The process is made before the benchmark's own process opens the set
// (SQLite's connections must not cross a fork): construct it first, then
// open the session, then start() and stop() it around each report.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QString>
#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_set.h"
#include "documents/line_pricing.h"
#include "documents/sales_issue.h"
#include "foundation/data_modules.h"

namespace qvbench {

class CounterSaves {
public:
    // What the saves of one start() .. stop() did.
    struct Figures {
        int saves = 0, failed = 0;
        double longest = 0;          // seconds
        std::vector<double> times;   // of each save, seconds
    };

    // `acct` is the account set's folder; the sales sell `goods` (codes of
    // the set) from warehouse `storage` to client `client`, dated `day`.
    CounterSaves(const QString& acct, const QDate& day, std::vector<QString> goods, QString storage, QString client,
                 std::chrono::milliseconds pace)
        : goods_(std::move(goods)), storage_(std::move(storage)), client_(std::move(client)), day_(day), pace_(pace) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("no pipe for the counter");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("the counter cannot start");
        if (pid_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            commands_ = toChild[0];
            replies_ = fromChild[1];
            _exit(serve(acct));
        }
        close(toChild[0]);
        close(fromChild[1]);
        commands_ = toChild[1];
        replies_ = fromChild[0];
        char ready = 0;
        if (read(replies_, &ready, 1) != 1 || ready != 'R') throw std::runtime_error("the counter could not open the set");
    }
    ~CounterSaves() {
        send('Q');
        close(commands_);
        close(replies_);
        waitpid(pid_, nullptr, 0);
    }
    CounterSaves(const CounterSaves&) = delete;
    CounterSaves& operator=(const CounterSaves&) = delete;

    void start() { send('S'); }
    Figures stop() {
        send('P');
        Figures f;
        int n = 0;
        if (!readAll(&f.saves, sizeof f.saves) || !readAll(&f.failed, sizeof f.failed) || !readAll(&n, sizeof n)) {
            f.failed = -1;
            return f;
        }
        f.times.resize(size_t(n));
        if (n > 0 && !readAll(f.times.data(), sizeof(double) * size_t(n))) f.failed = -1;
        for (double t : f.times) f.longest = std::max(f.longest, t);
        return f;
    }

private:
    // A command; one the process can no longer take (it ended) shows as
    // missing figures at stop().
    void send(char c) { [[maybe_unused]] const ssize_t sent = write(commands_, &c, 1); }
    // Moves `bytes` through `fd` by `io` (read or write) to their end.
    template <class Io, class Buffer>
    static bool whole(Io io, int fd, Buffer* at, size_t bytes) {
        auto* p = reinterpret_cast<std::conditional_t<std::is_const_v<Buffer>, const char, char>*>(at);
        while (bytes > 0) {
            const ssize_t n = io(fd, p, bytes);
            if (n <= 0) return false;
            p += n;
            bytes -= size_t(n);
        }
        return true;
    }
    bool readAll(void* to, size_t bytes) { return whole(::read, replies_, to, bytes); }
    bool writeAll(const void* from, size_t bytes) { return whole(::write, replies_, from, bytes); }

    // A sale of one of each goods, saved as the sales issue window saves it.
    bool saveSale(qv::LinePricing& pricing) {
        QList<qv::Row> lines;
        int n = 0;
        for (const QString& g : goods_) {
            qv::Row l{{QStringLiteral("GoodsId"), g}};
            pricing.FillLinePrice(l, client_, storage_, storage_, {});
            qv::setRowValue(l, QStringLiteral("Price"), 10 + n++);
            pricing.QuantitySetText(l, QStringLiteral("Quantity"), QStringLiteral("1"));
            lines.append(l);
        }
        qv::SalesIssue bill(qv::db());
        bill.header.date = day_;
        bill.header.storageCode = storage_;
        bill.header.storageName = storage_;
        bill.header.clerkCode = QStringLiteral("E01");
        bill.header.clientCode = client_;
        bill.header.clientName = client_;
        bill.header.invoiceType = QStringLiteral("发票");
        qv::Row master{{QStringLiteral("BillNo"), qv::kNewBillNo}};
        return bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines);
    }

    // The counter's process: opens the set, puts the goods it sells in
    // stock, says it is ready, then saves while started.
    int serve(const QString& acct) {
        openSession(acct, documentSession(day_));
        for (const QString& g : goods_)
            qv::db().execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                            "SELECT :g, :s, 1000000, 1, 1000000 WHERE NOT EXISTS (SELECT 1 FROM GoodsStock "
                                            "WHERE GoodsId = :g AND StorageNo = :s)"),
                             {{QStringLiteral("g"), g}, {QStringLiteral("s"), storage_}});
        qv::LinePricing pricing(qv::db(), qv::LinePricingProfile::salesIssue());
        const char ready = 'R';
        if (!writeAll(&ready, 1)) return 1;
        char c = 0;
        while (read(commands_, &c, 1) == 1) {
            if (c == 'Q') break;
            if (c != 'S') continue;
            int saves = 0, failed = 0;
            std::vector<double> times;
            for (;;) {
                const auto t0 = std::chrono::steady_clock::now();
                bool saved = false;
                try {
                    saved = saveSale(pricing);
                } catch (...) {
                }
                const auto t1 = std::chrono::steady_clock::now();
                times.push_back(std::chrono::duration<double>(t1 - t0).count());
                ++(saved ? saves : failed);
                // The pace from the start of one save to the next; a command
                // ends the wait.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pace_ - (t1 - t0));
                pollfd p{commands_, POLLIN, 0};
                if (poll(&p, 1, int(std::max<long long>(0, left.count()))) > 0) break;
            }
            if (read(commands_, &c, 1) != 1) break;
            const int n = int(times.size());
            if (!writeAll(&saves, sizeof saves) || !writeAll(&failed, sizeof failed) || !writeAll(&n, sizeof n) ||
                (n > 0 && !writeAll(times.data(), sizeof(double) * times.size())))
                break;
            if (c == 'Q') break;
        }
        closeSession();
        return 0;
    }

    std::vector<QString> goods_;
    QString storage_, client_;
    QDate day_;
    std::chrono::milliseconds pace_;
    pid_t pid_ = -1;
    int commands_ = -1, replies_ = -1;
};

}  // namespace qvbench
