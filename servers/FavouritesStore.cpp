#include "servers/FavouritesStore.h"

#include "settings/LogsWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

namespace {
Q_LOGGING_CATEGORY(lcFavourites, "tarn.favourites")

FavouritesStore* processStore = nullptr;

void flushAtExit() {
    if (processStore)
        processStore->flush();
}
} // namespace

FavouritesStore* FavouritesStore::instance() {
    if (!processStore) {
        // Kept until the process ends: records may still be destroyed during shut-down.
        processStore = new FavouritesStore;
        if (QCoreApplication* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, processStore, &FavouritesStore::flush);
        // Also for runs that end without an event loop returning from exec().
        qAddPostRoutine(flushAtExit);
    }
    return processStore;
}

FavouritesStore::FavouritesStore(QObject* parent)
    : QObject(parent) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &FavouritesStore::flush);
}

FavouritesStore::~FavouritesStore() {
    flush();
}

bool FavouritesStore::isFavourite(int id) {
    refresh();
    const bool favourite = m_marks.value(id, false);
    LogsWriter::write(QString("Retrieving config param:%1, value:%2")
                          .arg(QString::number(id), favourite ? "1" : "0"));
    return favourite;
}

void FavouritesStore::setFavourite(int id, bool favourite) {
    LogsWriter::write(QString("Setting config param:%1, value:%2")
                          .arg(QString::number(id), favourite ? "1" : "0"));
    refresh();
    // A missing entry already reads as false, so only real changes reach the file.
    if (m_marks.value(id, false) == favourite)
        return;
    m_marks.insert(id, favourite);
    m_pending.insert(id, favourite);
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void FavouritesStore::flush() {
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    const bool changedOnDisk = !(stampOf(m_path) == m_stamp);
    QSettings::Status status;
    {
        // QSettings merges these keys into what the file holds now, through a new file that
        // replaces the old one only once it is complete.
        QSettings settings(m_path, QSettings::IniFormat);
        settings.beginGroup(group);
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            settings.setValue(QString::number(it.key()), it.value());
        settings.endGroup();
        settings.sync();
        status = settings.status();
    }
    if (status != QSettings::NoError) {
        // The file keeps what it had; the marks stay pending for the next change or the exit.
        qCWarning(lcFavourites) << "cannot write the favourites file" << m_path;
        if (!m_writeFailed)
            LogsWriter::write(QString("Cannot save the favourite servers to %1: the disk is full "
                                      "or the folder cannot be written; trying again later")
                                  .arg(m_path));
        m_writeFailed = true;
        return;
    }
    if (m_writeFailed)
        LogsWriter::write(QString("Favourite servers saved to %1").arg(m_path));
    m_writeFailed = false;
    m_pending.clear();
    ++m_fileWrites;
    if (changedOnDisk)
        load(); // someone else's entries came along; take them in
    else
        m_stamp = stampOf(m_path);
}

QString FavouritesStore::currentPath() {
    return QDir::current().absoluteFilePath(fileName);
}

FavouritesStore::FileStamp FavouritesStore::stampOf(const QString& path) {
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    return stamp;
}

void FavouritesStore::refresh() {
    const QString path = currentPath();
    if (m_loaded && path == m_path && stampOf(path) == m_stamp)
        return;
    // Marks made so far belong to the file they were made for.
    flush();
    if (path != m_path)
        m_pending.clear();
    m_path = path;
    load();
}

void FavouritesStore::load() {
    m_stamp = stampOf(m_path);
    m_marks.clear();
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        bool ok = false;
        const int id = key.toInt(&ok);
        // Records look their mark up by the identifier in plain decimal, nothing else.
        if (ok && QString::number(id) == key)
            m_marks.insert(id, settings.value(key).toBool());
    }
    // Marks not yet written stand over the file's.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_marks.insert(it.key(), it.value());
    m_loaded = true;
}
