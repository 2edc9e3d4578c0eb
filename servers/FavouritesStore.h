#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

// The user's favourite marks, per server identifier, as kept in the favourites INI file.
//
// A server list may hold thousands of records, and a second list creates and drops a duplicate
// for each of them, so records must not open the file one by one. The file is read once (and
// again only when it changes on disk or the working directory moves), and changed marks are
// written together once the event loop turns, with a last write when the application ends.
// GUI thread only.
class FavouritesStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* fileName = "TarnVPN";
    static constexpr const char* group = "favouriteServers";

    // The process-wide store; its pending marks are written when the application quits.
    static FavouritesStore* instance();

    explicit FavouritesStore(QObject* parent = nullptr);
    ~FavouritesStore() override;

    // An identifier without an entry is not a favourite.
    bool isFavourite(int id);
    // Takes effect at once for readers; the file follows when the event loop next turns.
    void setFavourite(int id, bool favourite);
    // Writes the pending marks now, if there are any.
    void flush();

    bool hasPendingWrites() const { return !m_pending.isEmpty(); }
    // How often this store has written the file.
    int fileWrites() const { return m_fileWrites; }

private:
    struct FileStamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp& other) const {
            return exists == other.exists && size == other.size && modified == other.modified;
        }
    };

    static QString currentPath();
    static FileStamp stampOf(const QString& path);
    void refresh();
    void load();

    QString m_path; // absolute path of the file that m_marks reflect
    FileStamp m_stamp;
    bool m_loaded = false;
    QHash<int, bool> m_marks;
    QHash<int, bool> m_pending;
    QTimer m_flushTimer;
    int m_fileWrites = 0;
    // The last write failed; its marks are still pending.
    bool m_writeFailed = false;
};
