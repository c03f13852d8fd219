#pragma once

// The stored layout of a grid view as INI text: one section for the view (sort, grouping,
// the column count) and one per column in view order (position, caption, visibility, width,
// sort and group place). The format is our own and stable; nothing in the program reads it
// back, it is kept in SYSSaveGrids for the user's screen.

#include <QString>
#include <QStringList>

class QIODevice;
class TVelGrid;

// Collects sections and values as the lines of an INI text and saves them into the target
// stream as text lines (UTF-8, CR LF) once everything is written.
class TcxTextStreamWriter {
public:
    explicit TcxTextStreamWriter(QIODevice* stream) : stream_(stream) {}
    void WriteSection(const QString& name);
    void WriteValue(const QString& key, const QString& value);
    void EndWrite();

private:
    QIODevice* stream_;
    QStringList lines_;
};

enum TcxGridStorageOption : unsigned {
    gsoUseFilter = 1,  // also store the column filters
};
using TcxGridStorageOptions = unsigned;

// Stores the view's layout into Stream (already open for writing) at its current position.
void StoreViewToTextStream(const TVelGrid* View, QIODevice* Stream, TcxGridStorageOptions Options,
                           const QString& ViewName, const QString& OwnerName);
