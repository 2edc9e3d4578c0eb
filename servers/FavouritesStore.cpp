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
    {
        // QSettings merges these keys into what the file holds now.
        QSettings settings(m_path, QSettings::IniFormat);
        settings.beginGroup(group);
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            settings.setValue(QString::number(it.key()), it.value());
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            qCWarning(lcFavourites) << "cannot write the favourites file" << m_path;
    }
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
    m_loaded = true;
}
