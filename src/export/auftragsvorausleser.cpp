/*
 * Runs the order lookups either on a helper thread with a cloned connection of its own, or in the
 * caller's thread at the moment abholen() is called. The constructor decides this once. Only an
 * open connection of the QMYSQL or QMARIADB driver gets a Faden, and only when the clone opens.
 * The owner and the Faden share one mutex and one condition variable, which cover readiness, the
 * pending request, the result or exception, and shutdown. Each anfordern hands over a key list,
 * and the following abholen blocks until that request's result is stored.
 */
#include "export/auftragsvorausleser.h"

#include "export/wawinachschlag.h"

#include <QAtomicInteger>
#include <QSqlDatabase>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace {

bool istServer(const QSqlDatabase& db)
{
    const QString treiber = db.driverName();
    return treiber == QLatin1String("QMYSQL") || treiber == QLatin1String("QMARIADB");
}

QString neuerName()
{
    // The counter is atomic so that readers created on different threads still get distinct
    // connection names, since QSqlDatabase registers connections process-wide by name.
    static QAtomicInteger<int> zaehler;
    return QStringLiteral("Auftragsvorausleser%1").arg(zaehler.fetchAndAddRelaxed(1));
}

}  // namespace

// The lookup thread: opens its clone of the connection, then serves one request at a time.
class AuftragsVorausleser::Faden {
public:
    explicit Faden(const QString& vorlage) : vorlage_(vorlage), name_(neuerName())
    {
        thread_ = std::thread([this] { laufen(); });
        // Blocks until laufen has set bereit_, so offen() never dereferences an empty optional.
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return bereit_.has_value(); });
    }

    ~Faden()
    {
        {
            std::lock_guard lock(m_);
            // bedienen looks at ende_ only between requests, so the join below waits for a lookup
            // already under way to finish.
            ende_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    bool offen() const { return *bereit_; }

    void anfordern(const QList<int>& keys)
    {
        {
            std::lock_guard lock(m_);
            auftrag_ = keys;
            // Clearing fertig_ makes abholen wait for this request, and the result or error of the
            // previous request is dropped.
            fertig_ = false;
            ergebnis_.clear();
            fehler_ = nullptr;
        }
        cv_.notify_all();
    }

    QHash<int, ExtfAuftrag> abholen()
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return fertig_; });
        if (fehler_)
            std::rethrow_exception(std::exchange(fehler_, nullptr));
        return std::exchange(ergebnis_, {});
    }

private:
    void laufen()
    {
        {
            // The inner scope ends db before removeDatabase, so no QSqlDatabase object of this
            // name is still alive when it is removed.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(vorlage_, name_);
            const bool offen = db.open();
            {
                std::lock_guard lock(m_);
                bereit_ = offen;
            }
            cv_.notify_all();
            if (offen)
                bedienen(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }

    void bedienen(const QSqlDatabase& db)
    {
        for (;;) {
            QList<int> keys;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [this] { return ende_ || auftrag_.has_value(); });
                if (ende_)
                    return;
                // Resetting auftrag_ keeps the same request from being served twice.
                keys = *std::exchange(auftrag_, std::nullopt);
            }
            QHash<int, ExtfAuftrag> ergebnis;
            std::exception_ptr fehler;
            // The lookup runs without holding m_, so anfordern and abholen in the caller's thread
            // are not held up on the mutex meanwhile.
            try {
                WaWiNachschlag::auftraegeLesen(db, keys, ergebnis);
            } catch (...) {
                fehler = std::current_exception();
            }
            {
                std::lock_guard lock(m_);
                ergebnis_ = std::move(ergebnis);
                fehler_ = fehler;
                fertig_ = true;
            }
            cv_.notify_all();
        }
    }

    const QString vorlage_;
    const QString name_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::optional<bool> bereit_;
    std::optional<QList<int>> auftrag_;
    // Starting true lets an abholen before any anfordern return an empty hash at once.
    bool fertig_ = true;
    bool ende_ = false;
    QHash<int, ExtfAuftrag> ergebnis_;
    std::exception_ptr fehler_;
};

AuftragsVorausleser::AuftragsVorausleser(WaWiNachschlag& wawi) : wawi_(wawi)
{
    const QSqlDatabase db = wawi_.datenbank();
    if (!db.isOpen() || !istServer(db))
        return;
    auto faden = std::make_unique<Faden>(db.connectionName());
    // A clone that failed to open leaves faden_ null, so lookups fall back to the caller's thread.
    // The discarded Faden still joins its thread, which has already left laufen.
    if (faden->offen())
        faden_ = std::move(faden);
}

AuftragsVorausleser::~AuftragsVorausleser() = default;

void AuftragsVorausleser::anfordern(const QList<int>& keys)
{
    if (faden_)
        faden_->anfordern(keys);
    else
        keys_ = keys;
}

QHash<int, ExtfAuftrag> AuftragsVorausleser::abholen()
{
    if (faden_)
        return faden_->abholen();
    QHash<int, ExtfAuftrag> out;
    // Without a thread the lookup happens here, so all the waiting falls in abholen. Emptying
    // keys_ makes a second abholen return an empty hash.
    if (!keys_.isEmpty())
        wawi_.auftraegeLesen(std::exchange(keys_, {}), out);
    return out;
}
