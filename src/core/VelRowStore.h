#pragma once

// The rows of a grid, column by column, filled straight from a streaming read: a column whose
// values are all of one kind keeps them in compact blocks of rows (text as UTF-8 with 16- or
// 32-bit end offsets, whole numbers in 32 or 64 bits, floats as they are, NULLs as bits); a
// column that mixes kinds, or holds date-times or bytes, keeps QVariants, so every value reads
// back as it came. Also the grid's text comparison and its filter match, on UTF-8 text.

#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The grid's order of two texts: as QString::compare without letter case, on UTF-8 text.
int vgrd_CompareText(std::string_view a, std::string_view b);

// A filter text: a cell passes when its text contains it, letter case ignored (as
// QString::contains with Qt::CaseInsensitive).
class TVelTextMatch {
public:
    explicit TVelTextMatch(const QString& needle);
    bool matches(std::string_view utf8) const;
    bool matches(const QString& text) const { return text.contains(needle_, Qt::CaseInsensitive); }

private:
    QString needle_;
    std::string lowered_;  // the needle in UTF-8, ASCII letters lower-cased, when it is all ASCII
    bool ascii_ = true;
};

class TVelRowStore final : public db::RowSink {
public:
    enum class Type : std::uint8_t { Null, Integer, Real, Text, Variant };

    TVelRowStore();
    ~TVelRowStore() override;
    TVelRowStore(const TVelRowStore&) = delete;
    TVelRowStore& operator=(const TVelRowStore&) = delete;

    // Filling from a streaming read: columns() starts over, row() adds one, finish() ends
    // (and must come before the rows are read).
    void columns(const QStringList& names) override;
    void row(const db::Cell* cells) override;
    void finish();
    // Filling from value lists in one go; values past a row's end are NULL.
    void assign(const QStringList& fields, const QList<QVariantList>& rows);
    void clear();

    const QStringList& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // letter case ignored; -1 when none
    int rowCount() const { return rows_; }

    // How a field keeps its values: every non-NULL value of a Text field is text, and so on.
    Type type(int field) const;
    bool isNull(int row, int field) const;
    QVariant value(int row, int field) const;
    // The value of a Text, Integer or Real field (NULL reads as empty or 0).
    std::string_view text(int row, int field) const;
    qint64 integer(int row, int field) const;
    double real(int row, int field) const;
    // A whole Text, Integer or Real field at once, a value and a NULL flag per row (faster than
    // row by row).
    void texts(int field, std::vector<std::string_view>& values, std::vector<char>& nulls) const;
    // Clears pass[row] of every row of a Text field whose text (NULL: empty) the filter text
    // does not match.
    void filterTexts(int field, const TVelTextMatch& match, std::vector<char>& pass) const;
    void integers(int field, std::vector<qint64>& values, std::vector<char>& nulls) const;
    void reals(int field, std::vector<double>& values, std::vector<char>& nulls) const;

private:
    struct Chunk;
    struct Column;
    void add(Column& column, const db::Cell& cell);
    void appendVariant(Column& column, const QVariant& value);
    void endRow();
    void toVariants(Column& column);
    void completeChunk();
    template <typename Fn>
    void eachChunk(int field, std::vector<char>& nulls, Fn fn) const;

    QStringList fields_;
    std::vector<Column> columns_;
    int rows_ = 0;
    int building_ = 0;  // rows of the chunk being filled
};
