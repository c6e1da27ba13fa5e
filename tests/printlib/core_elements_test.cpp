#include "core_fixture.h"

using namespace printlib;

TEST_F(PrintCoreTest, queue_records_kind_and_index_in_insertion_order_and_grows_by_20)
{
    job().Labels.Add("a");
    job().Lines.Add();
    job().Labels.Add("b");
    job().PageBreaks.Add();
    const clsQueue& q = job().ElementQueue();
    EXPECT_EQ(q.Count(), 4);
    EXPECT_EQ(q.Item(1), "5/1");
    EXPECT_EQ(q.Item(2), "2/1");
    EXPECT_EQ(q.Item(3), "5/2");
    EXPECT_EQ(q.Item(4), "0/1");
    EXPECT_EQ(q.Item(5), ""); // above the count, within the capacity
    EXPECT_EQ(q.Capacity(), 20);
    for (int i = 0; i < 17; ++i)
        job().Rectangles.Add();
    EXPECT_EQ(q.Capacity(), 40);
    EXPECT_EQ(q.Item(21), "3/17");
    EXPECT_EQ(q.Item(3), "5/2");
    EXPECT_THROW(q.Item(41), LibError);
    EXPECT_THROW(q.Item(0), LibError);
}

TEST_F(PrintCoreTest, add_sets_its_arguments_and_leaves_the_class_defaults)
{
    auto l = job().Labels.Add("Felirat");
    EXPECT_EQ(l->Left + l->Top + l->Right + l->Bottom, 0);
    EXPECT_FALSE(l->PositionIsAbsolute);
    EXPECT_EQ(l->FontName, "Arial");
    EXPECT_FLOAT_EQ(l->FontSize, 8.25f);
    EXPECT_EQ(l->FillStyle, 1);
    EXPECT_EQ(l->BorderWidth, 0);

    auto r = job().Rectangles.Add(1, 2, 3, 4, true);
    EXPECT_EQ(r->BorderWidth, 1);
    EXPECT_EQ(r->FillStyle, 1);
    EXPECT_TRUE(r->PositionIsAbsolute);
    EXPECT_EQ(r->Bottom, 4);

    auto line = job().Lines.Add();
    EXPECT_EQ(line->Size, 1);

    QImage img(10, 10, QImage::Format_RGB32);
    auto i = job().Images.Add(img, 5, 6);
    EXPECT_FALSE(i->Width.has_value());
    EXPECT_FALSE(i->Height.has_value());

    // The caller's array is copied.
    PointArray pts(2, 1);
    pts(1, 1) = 3;
    auto p = job().Points.Add(pts);
    pts(1, 1) = 99;
    EXPECT_EQ(p->PointArray(1, 1), 3);

    EXPECT_EQ(job().Labels.Item(1), l);
    EXPECT_THROW(job().Labels.Item(2), LibError);
}

TEST_F(PrintCoreTest, repeats_store_their_values_with_the_documented_substitutions)
{
    auto& rp = job().Repeats;
    rp.AddLine(0, 0, 10, 0, 0);
    rp.AddRectangle(0xFF, 0, 1, 2, 3, 4);
    rp.AddLabel("x", 0, 0, 10, 5, false, 0, 0, "", 0);
    rp.AddLabelEx("y");
    ASSERT_EQ(rp.Count(), 4);
    EXPECT_EQ(static_cast<const clsLineAttributes&>(*rp.Item(1)).Size, 1);
    const auto& rect = static_cast<const clsRectangleAttributes&>(*rp.Item(2));
    EXPECT_EQ(rect.BorderWidth, 1);
    EXPECT_EQ(rect.BorderColor, 0xFFu);
    EXPECT_EQ(rect.Left, 1);
    const auto& label = static_cast<const clsLabelAttributes&>(*rp.Item(3));
    EXPECT_EQ(label.FontName, "Arial");
    EXPECT_FLOAT_EQ(label.FontSize, 8.25f);
    const auto& ex = static_cast<const clsLabelExAttributes&>(*rp.Item(4));
    EXPECT_EQ(ex.CharHeight, 0); // an omitted height stays the font's default
    EXPECT_EQ(ex.FontName, "Arial");
    // Repeats stay out of the page flow.
    EXPECT_EQ(job().ElementQueue().Count(), 0);
    EXPECT_THROW(rp.Item(5), LibError);
}

// Texts are held in one byte a character when they can be, else as UTF-8: a
// text whose characters share their low bytes with a one-byte text ("ő" is
// U+0151, "Q" 0x51), characters beyond the first plane, surrogates without
// their pair, and a text longer than a block's share all come back as they
// went in, under numbers of their own.
TEST(TextPoolTest, every_text_comes_back_as_given_and_equal_texts_share_a_number)
{
    const QString longText = QString(300000, QChar(u'ű')) + QStringLiteral("vége");
    const QString cases[] = {
        QStringLiteral("Q"),     QStringLiteral("ő"),      QStringLiteral("Gyógyszer tétel 1"),
        QStringLiteral("abc"),   QStringLiteral("Műtét ő"), QStringLiteral("Műtét Q"),
        QStringLiteral("Műtét"), longText,                  QStringLiteral("árvíztűrő tükörfúrógép"),
        // Beyond the first plane, and surrogates without their pair.
        QStringLiteral("ő \U0001F600 ű"), QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
        QStringLiteral("ő") + QChar(0xDC00), QString(QChar(0xD800)),
    };
    TextPool pool;
    EXPECT_EQ(pool.intern(QString()), 0u);
    EXPECT_EQ(pool.text(0), QString());
    std::vector<std::uint32_t> ids;
    for (const QString& text : cases)
        ids.push_back(pool.intern(text));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool.intern(QString(cases[i])), ids[i]);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
    // Enough texts to fill several blocks and the table, odd lengths between
    // the others; the first texts still come back as given.
    std::vector<std::pair<std::uint32_t, QString>> many;
    for (int i = 0; i < 200000; ++i) {
        const QString text = i % 3 == 0 ? QStringLiteral("tűő %1").arg(i) : QStringLiteral("tétel %1x").arg(i);
        many.emplace_back(pool.intern(text), text);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(pool.text(ids[i]), cases[i]) << i;
    for (const auto& [id, text] : many)
        ASSERT_EQ(pool.text(id), text);
    EXPECT_EQ(pool.size(), std::size(cases) + many.size());
}

// The table stops growing; past that a text that keeps coming between new
// ones is still held once, and every text held before still comes back.
TEST(TextPoolTest, a_full_table_still_keeps_a_repeated_text_once)
{
    TextPool pool;
    const std::uint32_t early = pool.intern(QStringLiteral("db"));
    for (int i = 0; i < 400000; ++i)
        pool.intern(QStringLiteral("tétel %1").arg(i));
    const std::size_t before = pool.size();
    const std::uint32_t repeated = pool.intern(QStringLiteral("Összesen"));
    for (int i = 0; i < 1000; ++i) {
        pool.intern(QStringLiteral("új %1").arg(i));
        ASSERT_EQ(pool.intern(QStringLiteral("Összesen")), repeated);
    }
    EXPECT_EQ(pool.size(), before + 1 + 1000);
    EXPECT_EQ(pool.text(early), QStringLiteral("db"));
    EXPECT_EQ(pool.text(repeated), QStringLiteral("Összesen"));
}
