#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrin::bench {

// Realistic workspace answers of a ski team's leader: profile, team with periods, members,
// planned sessions, notes, visibility data and many recordings with laps. Deterministic.
struct GeneratedPages {
    QList<QByteArray> bodies; // the first page holds the whole workspace
    QList<QByteArray> paths;  // the path each body answers
    qint64 recordings = 0;    // over all pages
};

// One workspace page of at most `bytes` bytes (filled with recordings up to about that size),
// without paging state.
QByteArray workspacePage(qint64 bytes, qint64* recordings = nullptr);

// `pages` pages of at most `bytesPerPage` bytes each, chained by continuation paths.
GeneratedPages workspacePages(int pages, qint64 bytesPerPage);

} // namespace kestrin::bench
