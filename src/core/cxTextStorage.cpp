#include "core/cxTextStorage.h"

#include "core/VelGrid.h"

#include <QIODevice>

namespace {

// A value stays on its own line.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString yesNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString orderText(Qt::SortOrder order) {
    return order == Qt::DescendingOrder ? QStringLiteral("Descending") : QStringLiteral("Ascending");
}

}  // namespace

void TcxTextStreamWriter::WriteSection(const QString& name) {
    if (!lines_.isEmpty()) lines_ << QString();
    lines_ << QLatin1Char('[') + oneLine(name) + QLatin1Char(']');
}

void TcxTextStreamWriter::WriteValue(const QString& key, const QString& value) {
    lines_ << oneLine(key) + QLatin1Char('=') + oneLine(value);
}

void TcxTextStreamWriter::EndWrite() {
    if (!stream_) return;
    QByteArray text;
    for (const QString& line : lines_) text += line.toUtf8() + "\r\n";
    stream_->write(text);
}

void StoreViewToTextStream(const TVelGrid* View, QIODevice* Stream, TcxGridStorageOptions Options,
                           const QString& ViewName, const QString& OwnerName) {
    TcxTextStreamWriter writer(Stream);
    const QString root = OwnerName.isEmpty() ? ViewName : OwnerName + QLatin1Char('.') + ViewName;
    const TVelGridModel* model = View->model();
    const auto& cols = model->columns();
    const QStringList groups = model->groupFields();
    const QString sortField = model->sortField();

    writer.WriteSection(root);
    writer.WriteValue(QStringLiteral("Version"), QStringLiteral("1"));
    writer.WriteValue(QStringLiteral("ColumnCount"), QString::number(cols.size()));
    writer.WriteValue(QStringLiteral("SortField"), sortField);
    writer.WriteValue(QStringLiteral("SortOrder"), sortField.isEmpty() ? QStringLiteral("None") : orderText(model->sortOrder()));
    writer.WriteValue(QStringLiteral("GroupFields"), groups.join(QLatin1Char(',')));
    writer.WriteValue(QStringLiteral("GroupByBox"), yesNo(View->groupBoxVisible()));
    writer.WriteValue(QStringLiteral("Filtering"), yesNo(View->filteringEnabled()));

    for (int c = 0; c < int(cols.size()); ++c) {
        const TVelGridColumn& col = cols[c];
        const bool sorted = !sortField.isEmpty() && col.FieldName.compare(sortField, Qt::CaseInsensitive) == 0;
        writer.WriteSection(root + QLatin1Char('/') + col.FieldName);
        writer.WriteValue(QStringLiteral("Index"), QString::number(c));
        writer.WriteValue(QStringLiteral("Caption"), col.Caption);
        writer.WriteValue(QStringLiteral("Visible"), yesNo(col.Visible));
        writer.WriteValue(QStringLiteral("Width"), QString::number(col.Width));
        writer.WriteValue(QStringLiteral("SortOrder"), sorted ? orderText(model->sortOrder()) : QStringLiteral("None"));
        writer.WriteValue(QStringLiteral("GroupIndex"), QString::number(groups.indexOf(col.FieldName)));
        if (Options & gsoUseFilter)
            writer.WriteValue(QStringLiteral("Filter"), model->filters().value(col.FieldName.toUpper()));
    }
    writer.EndWrite();
}
