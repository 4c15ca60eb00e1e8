/*
 * Saves the export's bytes through QSaveFile, so the target is replaced whole or not at all. Reads
 * a file's bytes back, giving empty data when the path is not a regular file or cannot be opened.
 */
#include "account/model/AccountExportDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrin {

bool AccountExportDocument::write(const QString& path, QString* failure) const {
    QSaveFile file(path);
    // No direct-write fallback: a half-written export must never take the target's place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    // A short write cancels the temporary file, so the target keeps its old contents.
    if (file.write(data) != data.size()) {
        if (failure)
            *failure = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    return true;
}

AccountExportDocument AccountExportDocument::read(const QString& path) {
    const QFileInfo info(path);
    // Directories and missing paths yield empty data rather than an error.
    if (!info.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll()};
}

} // namespace kestrin
