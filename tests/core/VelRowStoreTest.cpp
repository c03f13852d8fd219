#include "core/VelRowStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

TEST(GridTextComparison, OrdersAndMatchesAsQStringDoesWithoutLetterCase) {
    const char* texts[] = {"", "a", "A", "ab", "Ab ", "b", "_", "[", "Z", "z1", "CA 050", "ca 05",
                           "Ärger", "ärger", "arger", "Straße", "STRASSE", "K", "\xe2\x84\xaa" /* Kelvin sign */,
                           "日本", "日本語", "\xf0\x9f\x98\x80" /* beyond the BMP */, "\xee\x80\x80" /* U+E000 */};
    for (const char* a : texts)
        for (const char* b : texts) {
            const QString qa = QString::fromUtf8(a), qb = QString::fromUtf8(b);
            EXPECT_EQ(sign(vgrd_CompareText(a, b)), sign(QString::compare(qa, qb, Qt::CaseInsensitive)))
                << a << " <> " << b;
            EXPECT_EQ(TVelTextMatch(qb).matches(std::string_view(a)), qa.contains(qb, Qt::CaseInsensitive))
                << b << " in " << a;
        }
}

TEST(GridRowStore, KeepsEveryValueAsItCameAcrossBlocks) {
    // More rows than one block holds, a block with more text than 16-bit offsets reach, whole
    // numbers past 32 bits, NULLs, and columns that change kind part-way.
    const QStringList fields{"Id", "Name", "Big", "Amount", "Mixed", "Stamp", "Empty"};
    QList<QVariantList> rows;
    const QString wide(100, QChar('w'));
    for (int i = 0; i < 10000; ++i) {
        QVariant mixed = i < 6000 ? QVariant(qlonglong(i)) : QVariant(QString("t%1").arg(i));
        rows << QVariantList{i,
                             i % 10 == 3 ? QVariant() : QVariant(i < 4096 ? QString("n%1").arg(i) : wide + QString::number(i)),
                             i % 2 ? QVariant(qlonglong(i) << 40) : QVariant(qlonglong(-i)),
                             i % 7 ? QVariant(i * 0.25) : QVariant(),
                             mixed,
                             i == 9999 ? QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) : QVariant(),
                             QVariant()};
    }
    rows[5][1] = QString::fromUtf8("Ünïcødé ✓");
    rows[20] = QVariantList{20};  // a short row: the rest is NULL

    TVelRowStore store;
    store.assign(fields, rows);
    ASSERT_EQ(store.rowCount(), 10000);
    EXPECT_EQ(store.type(1), TVelRowStore::Type::Text);
    EXPECT_EQ(store.type(2), TVelRowStore::Type::Integer);
    EXPECT_EQ(store.type(4), TVelRowStore::Type::Variant);
    EXPECT_EQ(store.type(6), TVelRowStore::Type::Null);
    for (int r = 0; r < 10000; ++r)
        for (int f = 0; f < int(fields.size()); ++f) {
            const QVariant expected = f < int(rows[r].size()) ? rows[r][f] : QVariant();
            const QVariant got = store.value(r, f);
            ASSERT_EQ(got.isNull(), expected.isNull()) << r << " " << f;
            if (expected.isNull()) continue;
            // Whole numbers come back as 64-bit, everything else as it went in.
            if (expected.typeId() == QMetaType::Int) ASSERT_EQ(got, QVariant(qlonglong(expected.toInt()))) << r << " " << f;
            else ASSERT_EQ(got, expected) << r << " " << f;
        }
    EXPECT_EQ(store.text(6000, 1), (wide + "6000").toStdString());
    EXPECT_EQ(store.fieldIndex("amount"), 3);

    // The same rows handed on as a streaming read's cells fill the store the same way.
    TVelRowStore streamed;
    streamed.columns({"Name", "Big"});
    for (int r = 0; r < 5000; ++r) {
        const QByteArray name = store.value(r, 1).toString().toUtf8();
        db::Cell cells[2];
        if (!store.isNull(r, 1)) {
            cells[0].type = db::Cell::Type::Text;
            cells[0].text = std::string_view(name.constData(), std::size_t(name.size()));
        }
        if (!store.isNull(r, 2)) {
            cells[1].type = db::Cell::Type::Integer;
            cells[1].integer = store.integer(r, 2);
        }
        streamed.row(cells);
    }
    streamed.finish();
    ASSERT_EQ(streamed.rowCount(), 5000);
    for (int r : {0, 3, 5, 20, 4095, 4096, 4999}) {
        EXPECT_EQ(streamed.value(r, 0), store.value(r, 1)) << r;
        EXPECT_EQ(streamed.value(r, 1), store.value(r, 2)) << r;
    }
}
